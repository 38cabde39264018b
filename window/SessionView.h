#pragma once
#include <QObject>

class DownloadQueue;
class MExam;
class MText;
class OpenCourse;
class PlaySession;
class WMain;
class WSide;
class Win;

// What the main window shows of the learner's session: it turns the open course's and the
// play session's signals into the video area's views, the rows' highlight, the cursor and
// the sidebar's state, and the courses list's and the outline's requests into the course's
// commands. It holds no state of its own. Interface thread.
class SessionView final : public QObject {
    Q_OBJECT
public:
    SessionView(Win* win, MText* text, MExam* exam, DownloadQueue* queue);

private:
    void WireSession();
    void WireCourse();
    void Dialog(const QString& message);
    // Every row's share and every segment's count of the open course.
    void ShowProgress();
    void ShowShare(int index);
    // What a screen reader says of each row's lock, read again after a pass.
    void ShowClosed();

    Win* const win_;
    OpenCourse* const course_;
    PlaySession* const session_;
    WMain* const main_;
    WSide* const side_;
    MText* const text_;
    MExam* const exam_;
    DownloadQueue* const queue_;
};
