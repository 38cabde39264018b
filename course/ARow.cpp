/*
 * Answers a screen reader's questions about a row straight from the live widget, so nothing here
 * is cached or needs refreshing. The spoken name gathers the row's fields and the flags from
 * States, while the selected state and the press go to the widget's own Current and Asked.
 */
#include "course/ARow.h"

#include "app/Spoken.h"
#include "course/WContent.h"
#include "course/WMedia.h"

#include <QFileInfo>

ARow::ARow(WContent* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

WContent* ARow::Row() const {
    return static_cast<WContent*>(widget());
}

int ARow::States(const WContent* row) {
    int states = 0;
    if (row->Current()) states |= Spoken::kCurrent;
    if (row->Closed()) states |= Spoken::kClosed;
    if (row->Done()) states |= Spoken::kDone;
    if (auto* media = qobject_cast<const WMedia*>(row)) {
        // Read when asked: the download queue and the streaming play fill the file.
        const int variant = media->Variant();
        // A size of 0 must not count: a missing file also measures 0 bytes and would be announced
        // as downloaded.
        const qint64 whole = media->Item().size[variant];
        if (whole > 0 && QFileInfo(media->FilePath(variant)).size() >= whole)
            states |= Spoken::kDownloaded;
    }
    return states;
}

QString ARow::text(QAccessible::Text t) const {
    const WContent* row = Row();
    // A name set on the widget itself wins over the composed one.
    if (t == QAccessible::Name && row->accessibleName().isEmpty())
        return Spoken::Row(row->Number(), row->Name(), row->Item().type, row->Seconds(),
                           States(row));
    if (t == QAccessible::Description && row->accessibleDescription().isEmpty())
        return Spoken::Plain(row->Item().desc);
    return QAccessibleWidget::text(t);
}

QAccessible::State ARow::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    s.selected = Row()->Current();
    return s;
}

QStringList ARow::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ARow::doAction(const QString& name) {
    WContent* row = Row();
    // On a disabled row the press emits nothing and goes on to the base class.
    if (name == pressAction() && row->isEnabled())
        Q_EMIT row->Asked(row->Index()); // as a click on the row does
    else
        QAccessibleWidget::doAction(name);
}
