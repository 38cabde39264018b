#pragma once
#include <QPoint>

class QMouseEvent;
class QWidget;

// Tells a click on a row of a sidebar pane (an outline row, a segment heading, a course
// card) from the end of a drag that scrolled the pane. The panes scroll by dragging with
// the left button: after a press and a pause the row has the press, and when the drag
// then moves the list the scroller ends that press with a release far outside the row.
// A release opens the row only when it falls inside the row that took the press, and the
// row is where it was at the press (the list did not scroll in between).
class RowClick final {
public:
    // Every press the row gets; only the left button's counts.
    void Press(const QWidget* row, const QMouseEvent* event);
    // A left release: whether it completes a click on the row. Ends the press either way.
    bool Release(const QWidget* row, const QMouseEvent* event);

private:
    bool pressed_ = false;
    QPoint at_; // the row's top left corner on the screen at the press
};
