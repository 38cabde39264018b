/*
 * Maps the player's widgets to newly made accessible interfaces, one cast after another, through a
 * factory registered with Qt once per process.
 */
#include "window/AFactory.h"

#include "course/ARow.h"
#include "course/ASegment.h"
#include "course/WContent.h"
#include "course/WSegHead.h"
#include "library/ACard.h"
#include "library/WCourse.h"
#include "overlays/AOverlay.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "player_ui/AButton.h"
#include "player_ui/ASlider.h"
#include "player_ui/BButton.h"
#include "player_ui/WSlider.h"

#include <QAccessible>

void AFactory::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&AFactory::Create);
}

QAccessibleInterface* AFactory::Create(const QString& className, QObject* object) {
    // Asked once per class up the object's chain: the first, most derived name decides.
    if (!object || !object->isWidgetType() || className != object->metaObject()->className())
        return nullptr;
    // qobject_cast also accepts classes derived from the one named, so the first match in this
    // order decides. Qt takes ownership of the returned interface. The null at the end lets Qt ask
    // again with the base class's name, which the check above refuses, so the toolkit's own
    // interfaces get their turn.
    if (auto* button = qobject_cast<BButton*>(object)) return new AButton(button);
    if (auto* slider = qobject_cast<WSlider*>(object)) return new ASlider(slider);
    if (auto* row = qobject_cast<WContent*>(object)) return new ARow(row);
    if (auto* card = qobject_cast<WCourse*>(object)) return new ACard(card);
    if (auto* head = qobject_cast<WSegHead*>(object)) return new ASegment(head);
    if (qobject_cast<MError*>(object) || qobject_cast<MLoad*>(object))
        return new AOverlay(static_cast<QWidget*>(object));
    return nullptr;
}
