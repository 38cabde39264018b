#pragma once
#include <QObject>
#include <QVector>

class FocusRing;
class QKeyEvent;
class QWidget;
class Win;

// The window by keys alone. Tab and Shift+Tab go through the header, what lies over the
// video (an exam, the text reader, the error's buttons), the foot bar and the sidebar, in
// the order they are seen; the control with the focus wears the ring while the learner
// uses keys. Escape closes what is open: the sidebar's search or a pane over the course
// or the list, else the exam, reader or error over the video, else full screen. The
// player's keys (Space, arrows, [ ], Page Up/Down, N, L, C, ?) reach the window from any
// control but a text field, except the keys that control needs itself: a row's arrows and
// Enter, an option's arrows and Space, a button's Enter. Whatever opens after Enter (a
// course, an exam, a text) takes the focus.
class FocusKeys final : public QObject {
    Q_OBJECT
public:
    // text: the text reader over the video.
    FocusKeys(Win* win, QWidget* text);

    // Every control Tab reaches now, in Tab's order.
    QVector<QWidget*> Order() const;
    // Closes the open search, pane or overlay as Escape does. False when nothing was open.
    bool Escape();
    FocusRing* Ring() const { return ring_; }
    // Whether the learner is on the keys: the last key came after the last click.
    bool OnKeys() const { return keys_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(QWidget* focus, QKeyEvent* event);
    // Whether focus keeps the key for itself rather than leaving it to the player.
    static bool Claims(QWidget* focus, const QKeyEvent* event);
    void Step(bool forward);
    bool ClosePane();
    bool CloseOverlay();
    // The focus to where the keys go on after something opened or closed.
    void Enter(QWidget* widget);
    void EnterCourse();
    void EnterList();
    void EnterExam();

    Win* const win_;
    QWidget* const text_;
    FocusRing* ring_;
    bool keys_ = false;
};
