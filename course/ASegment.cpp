/*
 * Describes a collapsible heading to assistive technology by reading its segment at each call. The
 * name and the expanded state come from the same segment that a press toggles, so the next query
 * after a press tells the new state.
 */
#include "course/ASegment.h"

#include "app/Spoken.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"

#include <QLabel>

ASegment::ASegment(WSegHead* head) : QAccessibleWidget(head, QAccessible::ListItem) {}

WSegHead* ASegment::Head() const {
    return static_cast<WSegHead*>(widget());
}

QString ASegment::text(QAccessible::Text t) const {
    const WSegHead* head = Head();
    if (t == QAccessible::Name && head->accessibleName().isEmpty()) {
        const QString name = Spoken::Plain(head->Segment()->name);
        const QString done = head->DoneLabel()->text();
        // With no count shown, the separator is left out too.
        return done.isEmpty() ? name : name + Spoken::tr(", ") + done;
    }
    if (t == QAccessible::Description && head->accessibleDescription().isEmpty())
        return Spoken::Plain(head->Segment()->desc);
    return QAccessibleWidget::text(t);
}

QAccessible::State ASegment::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Head()->Segment()->expanded;
    // Exactly one of expanded and collapsed is set.
    s.collapsed = !s.expanded;
    return s;
}

QStringList ASegment::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ASegment::doAction(const QString& name) {
    WSegHead* head = Head();
    // A press on a heading that cannot collapse ends here, without reaching the base class.
    if (name == pressAction() && head->collapsible)
        head->Segment()->SetExpanded(!head->Segment()->expanded); // as a click does
    else if (name != pressAction())
        QAccessibleWidget::doAction(name);
}
