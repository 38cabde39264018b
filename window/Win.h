#pragma once
#include "course/CourseHost.h"
#include "course/WContent.h"
#include "course/WExam.h"
#include "course/WMedia.h"
#include "media/MediaItem.h"
#include "player_ui/ShownItem.h"
#include "window/CourseServer.h"
#include "window/WatchedSpans.h"

#include <QBasicTimer>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <functional>

class Decoder;
class DownloadQueue;
class MExam;
class MImage;
class MText;
class QGridLayout;
class QNetworkAccessManager;
class QNetworkReply;
class QSizeGrip;
class QSqlError;
class WMain;
class WSide;

// The program's one top-level window: frameless, it draws its own chrome. It holds the
// video area and the sidebar, turns keys, mouse buttons, the wheel and the system's media
// key into player commands, keeps the sidebar beside or below the video, asks the system
// to stay awake while something plays, and on closing stops the item and stores the rate
// and volume. It also runs the open course: opening it, showing and playing its items,
// keeping each item's position and the stretches the learner watched.
class Win final : public QFrame, public CourseHost {
    Q_OBJECT
public:
    // Builds and shows the window.
    Win();
    ~Win() override;

    // Reports a failed database statement with a dialog whose only way out resets the
    // database. False, and nothing shown, when the error is no error.
    bool DbError(const QSqlError& error) override;

    // 1 play, 0 pause, -1 toggle. The new playing state.
    bool Play(int command);
    // Places the sidebar beside the video when the window is wider than 650 pixels, below
    // it otherwise.
    void Arrange();
    void ToggleSidebar();
    void Seek(int second);
    void Volume(int value);
    void Rate(int position);
    void Support();

    // --- the open course.
    void Course(const QByteArray& lid, const QByteArray& cid, bool flag) override;
    // The end of an opening: type not 0 shows that error and leaves the course closed.
    void Ready(int type, int value, const QString& text);
    void Select(WContent* item) override;
    // Stops the current item and stores its state. keepView: leave the video area as it
    // is; final: the window is closing (the report is only queued, the engine's thread ends).
    void Stop(bool keepView, bool final);
    void Leave(int type, int value, const QString& text) override;
    // Deletes every course row, download row and companion record of an enrolment.
    void Remove(const QByteArray& lid);
    void DeleteMedia(WMedia* item) override;
    void AddDownload(WMedia* item, int variant) override;
    void ShowCourses() override;
    // True, after saying so, while an exam attempt runs.
    bool ExamActive();
    // Queues a report (code -1 watched stretches, -2 an exam attempt) for the course server.
    void Report(int code, const QByteArray& payload, bool queueOnly);
    // Asks the course server how long the exam's retake must still wait.
    void ExamWait(const QByteArray& exam,
                  const std::function<void(int error, int seconds)>& done) override;
    // Reports an attempt (code -2) and, when the exam is now passed, keeps it in the
    // enrolment's passed list.
    void ExamResult(WExam* exam, const QByteArray& payload) override;

    // Plays a media item without a course row (the debug entry); shown is what the video
    // area and foot bar show of it.
    void PlayMedia(const MediaItem& media, const ShownItem& shown);
    // Tells the engine and the video area a course's storage folder, without a course row.
    void SetCourse(const QString& folder, const QString& downloadBase, const QString& picture);

    bool Playing() const { return playing_; }
    bool Narrow() const { return narrow_ == 1; }
    bool CourseOpen() const { return courseOpen_; }
    int CurrentSecond() const { return second_; }
    WContent* CurrentItem() const { return current_; }
    WExam* CurrentExam() const { return currentExam_; }
    WMain* Main() const { return main_; }
    MExam* Exam() const { return exam_; }
    WSide* Side() const { return side_; }
    Decoder* Engine() const { return decoder_; }
    DownloadQueue* Queue() const { return queue_; }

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
    void Refreshed(const CourseServer::Refreshed& reply, const QString& path);
    void ShowVersionNotice();
    void StartMedia(const MediaItem& media, const ShownItem& shown);
    void StorePosition();
    void CloseStretch();
    void OnPlaying(int second, bool seeked);
    void OnError(int type, int value, const QString& text);
    void ShowSidebar();
    void UpdateAwake();
    void SetTopmost(bool on);
    void StepSeek(int seconds, int mode);
    void ViewSize();
    void PlayFromEnvironment();
    // Deletes both cache files of media once the engine has let go of them, then runs
    // done. A file that stays is reported to the learner.
    void DeleteFiles(const MediaItem& media, const std::function<void()>& done);

    bool topmost_ = false;
    bool dragging_ = false;
    bool playing_ = false;
    bool courseOpen_ = false;
    bool hasMedia_ = false; // an item was handed to the engine and not stopped
    // The last stop ended a play that has not yet said Closed: its reports still arrive.
    bool closing_ = false;
    // The play has reported a position since it began: only then is there one to keep.
    bool positionKnown_ = false;
    int second_ = 0;
    int spanStart_ = 0;
    int savedTens_ = -1; // the last ten-second mark whose position was stored
    int narrow_ = -1;
    QPoint anchor_;
    QBasicTimer tick_;
    QDir folder_;       // the open course's storage folder
    QByteArray lid_;    // the open course's enrolment and course identifiers
    QByteArray cid_;
    QJsonObject user_;  // the enrolment's user object: "exams" lists the passed exams
    WatchedSpans spans_;

    MediaItem media_;  // the last item handed to the engine (kept for Retry)
    ShownItem shown_;  // what is shown of it
    // Rows of the outline; a new outline deletes them, which clears these.
    QPointer<WContent> current_;
    QPointer<WMedia> currentMedia_;
    QPointer<WExam> currentExam_;

    QNetworkAccessManager* net_ = nullptr; // every request to the course server
    CourseServer* server_ = nullptr;
    int versionNotice_ = 0; // a version notice held while an item is current
    Decoder* decoder_ = nullptr;
    DownloadQueue* queue_ = nullptr; // the window's child, made before the sidebar shows it
    QGridLayout* grid_ = nullptr;
    QSizeGrip* grip_ = nullptr;
    WMain* main_ = nullptr;
    WSide* side_ = nullptr;
    MImage* picture_ = nullptr;
    MText* text_ = nullptr;
    MExam* exam_ = nullptr;
};
