/*
 * Answers assistive technology from the card widget at the moment of asking and keeps no copy, so
 * name and progress are the card's current ones.
 */
#include "library/ACard.h"

#include "app/Spoken.h"
#include "library/WCourse.h"

#include <QLabel>

ACard::ACard(WCourse* card) : QAccessibleWidget(card, QAccessible::ListItem) {}

// The cast holds because the constructor accepts nothing but a WCourse.
WCourse* ACard::Card() const {
    return static_cast<WCourse*>(widget());
}

QString ACard::text(QAccessible::Text t) const {
    const WCourse* card = Card();
    // A name set on the widget itself wins over the composed one; the description below follows
    // the same rule.
    if (t == QAccessible::Name && card->accessibleName().isEmpty())
        return Spoken::Card(card->NameLabel()->text(), card->Done().done, card->Done().total);
    if (t == QAccessible::Description && card->accessibleDescription().isEmpty())
        return card->DescLabel() ? Spoken::Plain(card->DescLabel()->text()) : QString();
    return QAccessibleWidget::text(t);
}

QStringList ACard::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ACard::doAction(const QString& name) {
    WCourse* card = Card();
    if (name == pressAction() && card->isEnabled())
        Q_EMIT card->OpenAsked(card->Lid(), card->Cid()); // as a click on the card does
    else
        QAccessibleWidget::doAction(name);
}
