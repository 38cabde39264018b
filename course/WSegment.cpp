/*
 * Stacks a heading over a container of rows and keeps the two in step. SetHasCurrent locks the
 * heading and opens the segment through SetExpanded, which builds the rows, shows them and turns
 * the arrow. Contents reads the rows back from the layout, so counting, searching and opening work
 * on what Add put there, in that order.
 */
#include "course/WSegment.h"

#include "course/WContent.h"
#include "course/WSegHead.h"

#include <QLabel>
#include <QVBoxLayout>

WSegment::WSegment(const QString& name, const QString& desc, const QString& imageFolder,
                   QWidget* parent)
    : WSearch(parent), name(name), desc(desc) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head_ = new WSegHead(this, name);
    layout->addWidget(head_);

    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 7, 0, 7);
    rowsLayout_->setSpacing(0);
    if (WContent::HasText(desc)) {
        descLabel_ = WContent::DescriptionLabel(desc, QString(), imageFolder, rows_);
        descLabel_->setContentsMargins(15, 0, 15, 7);
        rowsLayout_->addWidget(descLabel_);
    }
    layout->addWidget(rows_);
    rows_->setVisible(false);

    SetSearchTexts(name, desc);
}

void WSegment::Add(WContent* row) {
    rowsLayout_->addWidget(row);
    CountDone();
}

void WSegment::CountDone() {
    int done = 0;
    const QList<WContent*> rows = Contents();
    for (const WContent* row : rows)
        if (row->Done()) ++done;
    head_->SetDone(done, rows.size());
}

void WSegment::SetExpanded(bool on) {
    // Build runs on each row at every opening, before the container shows.
    if (on)
        for (WContent* row : Contents())
            row->Build();
    expanded = on;
    rows_->setVisible(on);
    head_->ShowArrow(on);
}

void WSegment::SetHasCurrent(bool on) {
    hasCurrent = on;
    // SetExpanded does not test collapsible, so the opening below works on a locked heading;
    // unlocking leaves the segment open.
    head_->collapsible = !on;
    // A dimmed arrow tells the learner this segment cannot be folded now; afterwards it
    // returns to just under full strength.
    head_->SetArrowOpacity(on ? 0.3 : 0.999);
    if (on) SetExpanded(true);
}

QList<WContent*> WSegment::Contents() const {
    QList<WContent*> list;
    // The cast skips the description label, which shares this layout.
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (auto* row = qobject_cast<WContent*>(rowsLayout_->itemAt(i)->widget())) list << row;
    return list;
}

bool WSegment::Search(const QString& text) {
    bool any = false;
    for (WContent* row : Contents())
        any = row->Search(text) || any; // every row shows or hides itself
    // When only the segment's own text matches, it shows with its rows hidden.
    const bool found = any || Matches(text);
    setVisible(found);
    return found;
}
