/*
 * Turns a button's icon, place and tool tip into the words and actions a screen reader gets. The
 * name is worked out afresh at each query, so it follows the icon, and BButton calls Renamed after
 * an icon change to have it asked for again. The description builds on the name so that the same
 * words are not spoken twice.
 */
#include "player_ui/AButton.h"

#include "app/Spoken.h"
#include "player_ui/BButton.h"
#include "player_ui/WGain.h"
#include "player_ui/WSlider.h"

AButton::AButton(BButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

BButton* AButton::Button() const {
    return static_cast<BButton*>(widget());
}

QString AButton::text(QAccessible::Text t) const {
    BButton* button = Button();
    if (t == QAccessible::Name) {
        if (!button->accessibleName().isEmpty()) return button->accessibleName();
        // The play button's one tip names both actions; a voice says the one a press does.
        const QString icon = button->IconName();
        if (icon == QLatin1String("play")) return tr("Play");
        if (icon == QLatin1String("pause")) return tr("Pause");
        // A button inside the volume control counts only if it is the mute button; its name then
        // carries the slider's current level.
        if (auto* gain = qobject_cast<WGain*>(button->parentWidget());
            gain && gain->MuteButton() == button)
            return Spoken::Volume(gain->Slider()->value());
        return button->toolTip();
    }
    if (t == QAccessible::Description) {
        if (!button->accessibleDescription().isEmpty()) return button->accessibleDescription();
        // The tip is the name already unless the name says something else.
        const QString tip = button->toolTip();
        return text(QAccessible::Name) == tip ? QString() : tip;
    }
    return QAccessibleWidget::text(t);
}

QStringList AButton::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void AButton::doAction(const QString& name) {
    // A disabled button is not clicked; the request goes to the base class instead.
    if (name == pressAction() && widget()->isEnabled())
        Button()->click();
    else
        QAccessibleWidget::doAction(name);
}

void AButton::Renamed(BButton* button) {
    QAccessibleEvent event(button, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
