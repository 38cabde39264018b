#pragma once
#include <QBasicTimer>
#include <QFrame>
#include <QPoint>

class CaptionView;
class DownloadQueue;
class FocusKeys;
class MExam;
class MImage;
class MText;
class OpenCourse;
class PlaySession;
class QGridLayout;
class SessionView;
class NotesView;
class MKeys;
class QSizeGrip;
class QSqlError;
class WMain;
class WSide;

// The program's one top-level window: frameless, it draws its own chrome. It holds the
// video area and the sidebar, turns keys, mouse buttons, the wheel and the system's media
// key into the session's commands, keeps the sidebar beside or below the video, and asks
// the system to stay awake while something plays. It holds none of the learner's state:
// it shows what the open course and its play session signal.
class Win final : public QFrame {
    Q_OBJECT
public:
    // Builds and shows the window for the course and the play it shows.
    Win(OpenCourse* course, DownloadQueue* queue);
    ~Win() override;

    // Reports a failed database statement with a dialog whose only way out resets the
    // database. False, and nothing shown, when the error is no error.
    bool DbError(const QSqlError& error);

    // 1 play, 0 pause, -1 toggle. The new playing state.
    bool Play(int command);
    // Places the sidebar beside the video when the window is wider than 650 pixels, below
    // it otherwise.
    void Arrange();
    void ToggleSidebar();
    void Rate(int position);
    void Support();
    // Shows the sidebar, unless this version is retired.
    void ShowSidebar();
    // Asks the system to stay awake as the play needs.
    void UpdateAwake();
    // The version check's answer: 1 a newer version exists, 550 this one is retired.
    void VersionNotice(int type);

    bool Narrow() const { return narrow_ == 1; }
    WMain* Main() const { return main_; }
    MExam* Exam() const { return exam_; }
    WSide* Side() const { return side_; }
    OpenCourse* Open() const { return course_; }
    NotesView* Notes() const { return notes_; }
    MKeys* Keys() const { return keys_; }
    CaptionView* Captions() const { return captions_; }
    FocusKeys* Keyboard() const { return focusKeys_; }

Q_SIGNALS:
    // The learner closed the window; the program's objects shut down after it.
    void CloseAccepted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WireControls();
    void SetTopmost(bool on);
    void ViewSize();
    // The mouse's back and forward buttons step ten seconds; false for any other button.
    bool StepButton(Qt::MouseButton button);

    OpenCourse* const course_;
    PlaySession* const session_;
    DownloadQueue* const queue_;
    bool topmost_ = false;
    bool dragging_ = false;
    int narrow_ = -1;
    QPoint anchor_;
    QBasicTimer tick_;

    QGridLayout* grid_ = nullptr;
    QSizeGrip* grip_ = nullptr;
    WMain* main_ = nullptr;
    WSide* side_ = nullptr;
    MImage* picture_ = nullptr;
    MText* text_ = nullptr;
    MExam* exam_ = nullptr;
    SessionView* view_ = nullptr;
    NotesView* notes_ = nullptr;
    MKeys* keys_ = nullptr;
    CaptionView* captions_ = nullptr;
    FocusKeys* focusKeys_ = nullptr;
};
