/*
 * Works out the accessible name from the widget's present state at every query, so Announce() only
 * has to tell listeners that it changed.
 */
#include "overlays/AOverlay.h"

#include "app/Spoken.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "overlays/WLoad.h"

#include <QLabel>

AOverlay::AOverlay(QWidget* overlay) : QAccessibleWidget(overlay, QAccessible::AlertMessage) {}

QString AOverlay::text(QAccessible::Text t) const {
    // A name set on the widget itself wins over the computed one.
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    if (auto* error = qobject_cast<MError*>(widget())) return Spoken::Plain(error->Message());
    if (auto* load = qobject_cast<MLoad*>(widget())) {
        // The cast drops the fraction: a progress of 0.456 is read as 45.
        QString said = tr("Loading %1 %").arg(int(load->Ring()->Progress() * 100));
        if (!load->Notice()->text().isEmpty())
            said += QStringLiteral(". ") + Spoken::Plain(load->Notice()->text());
        return said;
    }
    return QAccessibleWidget::text(t);
}

void AOverlay::Announce(QWidget* overlay) {
    // The name change goes out first, so the alert follows news of the new words.
    QAccessibleEvent renamed(overlay, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent alert(overlay, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
