/*
 * Moves the keyboard focus through the window and decides whether a key goes to the focused
 * control or to the window. An application-wide filter sees a key press before its target: Tab
 * steps through an order computed from the screen positions, Escape closes one open thing, keys
 * the control claims are left to it, and the others are sent to the window. keys_ remembers
 * whether keys or mouse were used last; it governs the focus ring, the held bars, scrolling to the
 * focus and the Enter methods, which place the focus when the screen changes.
 */
#include "window/FocusKeys.h"

#include "course/SCourse.h"
#include "course/WContent.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "exam/BLoad.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "library/WCourse.h"
#include "overlays/MKeys.h"
#include "player_ui/BButton.h"
#include "player_ui/FocusRing.h"
#include "player_ui/RowKeys.h"
#include "player_ui/WFoot.h"
#include "player_ui/WHead.h"
#include "player_ui/WMain.h"
#include "player_ui/WSPane.h"
#include "session/OpenCourse.h"
#include "settings/SSettings.h"
#include "window/STranscript.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

namespace {
// Tells whether the widget takes typed text, in which case Claims leaves it every key but those
// handled earlier. A combo box counts when its text can be edited.
bool Typing(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

// Top to bottom as seen; controls on one line in the reading order of their side.
QVector<QWidget*> Seen(QVector<QWidget*> widgets, const QWidget* window) {
    // Controls have different parents, so their places are compared in the window's coordinates.
    // mapTo requires the window to be an ancestor of the widget.
    auto rect = [window](const QWidget* w) {
        return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    };
    // Sorting by the middle brings the controls of one line next to each other, even when their
    // heights differ.
    std::stable_sort(widgets.begin(), widgets.end(), [&](const QWidget* a, const QWidget* b) {
        return rect(a).center().y() < rect(b).center().y();
    });
    QVector<QWidget*> ordered;
    for (int i = 0; i < widgets.size();) {
        // A line: every control whose middle lies above the bottom of the line's first.
        const int bottom = rect(widgets[i]).bottom();
        // With a first control from y 10 to 39, one whose middle is at 35 joins its line and one
        // at 45 starts the next. The first control belongs to its line without a test, so the
        // outer loop always advances.
        int end = i + 1;
        while (end < widgets.size() && rect(widgets[end]).center().y() <= bottom)
            ++end;
        // The line's first control decides the direction for the whole line. Right to left, the
        // control whose right edge lies furthest right comes first.
        const bool mirrored = widgets[i]->layoutDirection() == Qt::RightToLeft;
        std::stable_sort(widgets.begin() + i, widgets.begin() + end,
                         [&](const QWidget* a, const QWidget* b) {
                             return mirrored ? rect(a).right() > rect(b).right()
                                             : rect(a).left() < rect(b).left();
                         });
        for (int k = i; k < end; ++k)
            ordered << widgets[k];
        i = end;
    }
    return ordered;
}
} // namespace

FocusKeys::FocusKeys(Win* win, QWidget* text)
    : QObject(win), win_(win), text_(text), ring_(new FocusRing(this)) {
    // Installed on the application, not the window, so that it runs before the focused widget's
    // own handling. It therefore sees other windows' events too, and eventFilter has to check the
    // window itself.
    qApp->installEventFilter(this);
    // The window itself has the keys until the learner moves them: on activation the
    // toolkit would hand them to the first control, the header's pin.
    win_->setFocus(Qt::OtherFocusReason);
    // Qt calls slots in the order they were connected, so this object must be made after the
    // window has connected its own.
    OpenCourse* course = win_->Open();
    // After the window's own answers to these, which build and enable what takes the focus.
    connect(course, &OpenCourse::Opened, this, &FocusKeys::EnterCourse);
    connect(course, &OpenCourse::Left, this, &FocusKeys::EnterList);
    connect(course, &OpenCourse::Gone, this, &FocusKeys::EnterList);
    connect(course, &OpenCourse::ExamWanted, this, &FocusKeys::EnterExam);
    connect(course, &OpenCourse::TextWanted, this, [this] { Enter(text_); });
}

QVector<QWidget*> FocusKeys::Order() const {
    WMain* main = win_->Main();
    QWidget* head = main->Head();
    QWidget* foot = main->Foot();
    QWidget* toggle = main->SideToggle();
    auto reached = [this](QWidget* w) {
        // A stop must accept Tab, not just clicks, and be visible and enabled. A widget with a
        // focus proxy would hand the focus on, so it is left out. Scroll areas, scroll bars and
        // the key help are no stops either.
        return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(win_) &&
               w->isEnabled() && !w->focusProxy() && !qobject_cast<QScrollArea*>(w) &&
               !qobject_cast<QScrollBar*>(w) && !qobject_cast<MKeys*>(w);
    };
    // The index is the rank in the Tab order: header, view, foot bar, sidebar toggle, sidebar. The
    // narrower tests come before the one for the main area, so a header button inside it lands in
    // region 0 and not in 1. A widget in none of the five is left out.
    QVector<QWidget*> regions[5];
    for (QWidget* w : win_->findChildren<QWidget*>()) {
        if (!reached(w)) continue;
        if (head->isAncestorOf(w))
            regions[0] << w;
        else if (foot->isAncestorOf(w))
            regions[2] << w;
        else if (w == toggle)
            regions[3] << w;
        else if (main->isAncestorOf(w))
            regions[1] << w;
        else if (win_->Side()->isAncestorOf(w))
            regions[4] << w;
    }
    QVector<QWidget*> order;
    for (const QVector<QWidget*>& region : regions)
        order << Seen(region, win_);
    return order;
}

void FocusKeys::Step(bool forward) {
    const QVector<QWidget*> order = Order();
    if (order.isEmpty()) return;
    const int at = int(order.indexOf(QApplication::focusWidget()));
    const int n = int(order.size());
    // Adding n - 1 steps back without going negative. With four stops, back from 0 is (0 + 3) % 4
    // = 3, and forward from 3 is 0. When the focus is not among the stops, Tab enters at the first
    // and Shift+Tab at the last.
    const int to = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    order[to]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// True leaves the key to the focused control, false gives it to the window. The first matching
// kind decides, so the order of the tests matters for a widget that fits several.
bool FocusKeys::Claims(QWidget* focus, const QKeyEvent* event) {
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (qobject_cast<MKeys*>(focus) || Typing(focus)) return true; // every key
    if (RowKeys::IsRow(focus)) return RowKeys::Claims(event);
    if (qobject_cast<BLoad*>(focus)) return key == Qt::Key_Space || enter;
    if (qobject_cast<QComboBox*>(focus) || qobject_cast<QAbstractSlider*>(focus))
        return arrow || key == Qt::Key_Space || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
               key == Qt::Key_Home || key == Qt::Key_End;
    // A checkable button keeps the arrows and Space, to move and to tick. A plain one keeps Enter
    // alone, so Space still reaches the window while it has the focus.
    if (auto* button = qobject_cast<QAbstractButton*>(focus))
        return button->isCheckable() ? arrow || key == Qt::Key_Space : enter;
    return false;
}

// True means the key is dealt with and goes no further; false lets Qt deliver it to the focused
// widget as usual.
bool FocusKeys::Key(QWidget* focus, QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab with Ctrl or Alt is no step through the controls and is left to its usual handling.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        // Shift+Tab usually arrives as Backtab, but Tab with the Shift modifier also counts as a
        // step back.
        Step(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (key == Qt::Key_Escape && !qobject_cast<MKeys*>(focus)) {
        if (Escape()) return true;
        // Nothing open: the window's own Escape leaves full screen.
        if (focus != win_) QCoreApplication::sendEvent(win_, event);
        // When the window itself has the focus, false lets the normal delivery bring it the key.
        // Otherwise it has just been sent there, and true keeps the focused control from getting
        // it as well.
        return focus != win_;
    }
    if (!focus || focus == win_) return false;
    if (Claims(focus, event)) {
        // A push button takes Enter as a click, as in a dialog.
        auto* button = qobject_cast<QPushButton*>(focus);
        if (button && !button->isCheckable() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Holding Enter repeats the key; the repeats are swallowed without a click, so one
            // press clicks once.
            if (!event->isAutoRepeat()) button->click();
            return true;
        }
        return false;
    }
    // The player's keys pass by the controls between the focus and the window (a scroll
    // area would take the arrows and Page Up/Down).
    QCoreApplication::sendEvent(win_, event);
    return true;
}

bool FocusKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter meets a key again when it is passed up to a parent or resent to the window by
        // Key. The watched widget is then not the focus, so the key is left alone and does not run
        // through Key twice.
        QWidget* focus = QApplication::focusWidget();
        // Only the first delivery, to the focus (or to the window when nothing has it).
        if (!widget || widget->window() != win_ || widget != (focus ? focus : win_)) break;
        keys_ = true;
        // The bars show at any key, so Tab finds the header and the foot bar.
        win_->Main()->Activity(true);
        // The ring is set before Key runs: if Key moves the focus, the FocusIn that follows moves
        // the ring on.
        if (focus) ring_->Follow(focus != win_ && !qobject_cast<MKeys*>(focus) ? focus : nullptr);
        return Key(focus ? focus : win_, static_cast<QKeyEvent*>(event));
    }
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The first press after keys were used hides the ring and releases the bars; further
        // presses change nothing. The press itself still goes to its target.
        if (widget && widget->window() == win_ && keys_) {
            keys_ = false;
            ring_->Follow(nullptr);
            win_->Main()->HoldBars(false);
        }
        break;
    }
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != win_) break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other reasons, such as the one Enter uses or an activation of the window, leave keys_ as
        // it was.
        if (reason == Qt::MouseFocusReason) keys_ = false;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) keys_ = true;
        // The key help goes at the next key: it wears no ring.
        ring_->Follow(keys_ && widget != win_ && !qobject_cast<MKeys*>(widget) ? widget : nullptr);
        WMain* main = win_->Main();
        // Bars reached by key stay held while the focus is in the header or the foot bar; focus
        // elsewhere in the window releases them.
        main->HoldBars(keys_ &&
                       (main->Head()->isAncestorOf(widget) || main->Foot()->isAncestorOf(widget)));
        // What the keys reach is seen: a list scrolls to it.
        if (keys_)
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    // The nearest scroll area around the widget is the one that scrolls, with no
                    // extra margin; the search up the parents ends there.
                    scroll->ensureWidgetVisible(widget, 0, 0);
                    break;
                }
        break;
    }
    case QEvent::FocusOut:
        if (watched == ring_->Target()) ring_->Follow(nullptr);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Closes at most one thing per press and returns false when nothing was open. With the focus in
// the sidebar, a search open there goes before a text over the video; with the focus elsewhere the
// text goes first.
bool FocusKeys::Escape() {
    QWidget* focus = QApplication::focusWidget();
    // Where the learner is comes first: the sidebar's own, or what lies over the video.
    if (focus && win_->Side()->isAncestorOf(focus)) return ClosePane() || CloseOverlay();
    return CloseOverlay() || ClosePane();
}

bool FocusKeys::ClosePane() {
    WSide* side = win_->Side();
    if (!side->isVisible()) return false;
    const QList<WPane*> panes = {side->Courses(),  side->Course(), side->Downloads(),
                                 side->Settings(), side->Notes(),  side->Transcript()};
    for (WPane* pane : panes) {
        if (!pane->isVisible()) continue;
        auto* search = qobject_cast<WSPane*>(pane);
        if (search && search->SearchRow()->isVisible()) {
            // The click runs the button's own handler, as a mouse click would. The focus then goes
            // to the search button, since the field that had it may be gone.
            search->CloseButton()->click();
            Enter(search->SearchButton());
            return true;
        }
    }
    // A pane over the course or over the list goes back to it.
    for (WPane* pane :
         {static_cast<WPane*>(side->Downloads()), static_cast<WPane*>(side->Settings()),
          static_cast<WPane*>(side->Notes()), static_cast<WPane*>(side->Transcript())}) {
        if (!pane->isVisible()) continue;
        // The click has to come before the test below, which asks which screen is visible once the
        // pane has been left.
        pane->BackButton()->click();
        if (side->Course()->isVisible())
            EnterCourse();
        else
            EnterList();
        return true;
    }
    return false;
}

bool FocusKeys::CloseOverlay() {
    WMain* main = win_->Main();
    OpenCourse* course = win_->Open();
    const WMain::View view = main->CurrentView();
    if (view == WMain::View::Exam) {
        // A running attempt ends by "End Exam" alone.
        if (course->Attempt() >= 0) return false;
    } else if (view != WMain::View::Text && view != WMain::View::Error) {
        return false;
    }
    // With a course open the picture returns and the focus goes to its outline; without one, the
    // logo and the list of courses.
    if (course->state() != OpenCourse::State::Idle) {
        main->ShowCoursePicture();
        EnterCourse();
    } else {
        main->ShowLogo();
        EnterList();
    }
    return true;
}

void FocusKeys::Enter(QWidget* widget) {
    // A learner using the mouse keeps the focus where it is: screens that open by themselves move
    // it only after keys were used. A missing or hidden widget is passed over.
    if (!keys_ || !widget || !widget->isVisibleTo(win_)) return;
    widget->setFocus(Qt::OtherFocusReason);
}

void FocusKeys::EnterCourse() {
    // The current item's row, else the outline's first.
    SCourse* screen = win_->Side()->Course();
    if (!screen->isVisible()) return;
    const QVector<WContent*>& rows = screen->Rows();
    const int current = win_->Open()->Current();
    // The index may be -1 or lie beyond the rows, and the row itself may be hidden. In those cases
    // the search below takes the first visible row it finds in the outline.
    if (current >= 0 && current < rows.size() && rows[current]->isVisibleTo(win_)) {
        Enter(rows[current]);
        return;
    }
    QWidget* list = screen->OutlineWidget();
    if (!list) return;
    for (QWidget* w : list->findChildren<QWidget*>())
        if (RowKeys::IsRow(w) && w->isVisibleTo(win_)) {
            Enter(w);
            return;
        }
}

void FocusKeys::EnterList() {
    SCourses* list = win_->Side()->Courses();
    // With no cards the focus stays where it is.
    if (!list->Cards().isEmpty()) Enter(list->Cards().first());
}

void FocusKeys::EnterExam() {
    MExam* exam = win_->Exam();
    // Before an attempt the start button takes the focus; when it is missing or hidden, the first
    // answer of the first question does.
    if (exam->StartButton() && exam->StartButton()->isVisibleTo(win_)) {
        Enter(exam->StartButton());
        return;
    }
    if (!exam->Questions().isEmpty()) {
        // button(0) looks up the button with id 0 and returns null if the group has none, hence
        // the test before use.
        QAbstractButton* first = exam->Questions().first()->Group()->button(0);
        if (first && first->isVisibleTo(win_)) Enter(first);
    }
}
