#pragma once
#include "course/Outline.h"
#include "session/PlaySession.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>

class CourseServer;
class DownloadQueue;
class QSqlError;

// The course the learner has open, without widgets: its key, folder and document, the
// outline with the exams passed, the running exam attempt and the current item. It is the
// one writer of all of them: a pass is stored through it and signalled once, and the
// outline's rows, the exam screen and the window only read it and ask.
//
// Items are named by their index into Outline().items. Interface thread only.
class OpenCourse final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Opening, Open };

    OpenCourse(PlaySession* session, CourseServer* server, QObject* parent = nullptr);

    // Opens a course of the library: reads its row, asks the course server for a newer
    // document, then builds the outline. One at a time: an open course is left first.
    void Open(const QByteArray& lid, const QByteArray& cid);
    // Opens a course of the library and goes on where the learner stopped: the media item
    // played last, from its stored second; in a course never played, its first item that
    // no prerequisite closes.
    void Continue(const QByteArray& lid, const QByteArray& cid);
    // Opens the last course again (after a failed opening).
    void Retry();
    // Closes the course; type not 0 is the error to show. False when refused (a running
    // attempt, for the learner's own leave) or when no course is open.
    bool Leave(int type = 0, int value = 0, const QString& text = QString());
    // Shows or plays an item. Ignored for the current item, while the engine has more than
    // one play to get through, and (with ExamBusy) while an attempt runs.
    void Select(int index);
    // Plays a media item from ms (a cue's start, a note's second), precisely: the current
    // item goes there and plays on; another is selected and starts there.
    void PlayFrom(int index, qint64 ms);
    // The folder of a lone cache file, played without a course row.
    void SetLooseFolder(const QString& folder);
    // Plays a media item without a course row (a lone cache file).
    void PlayLoose(const MediaItem& media, const ShownItem& shown);
    // Stops the current item, storing its state.
    void Stop(PlaySession::Why why);
    // Plays the last media item again, first deleting its files when redownload.
    void RetryMedia(bool redownload);
    // Shows the exam that closed the last selection.
    void GoToExam();
    // The download queue, whose job on a file stops before the file is deleted.
    void SetQueue(DownloadQueue* queue) { queue_ = queue; }
    // Deletes the media item's cache files, stopping it first when it is current and the
    // download queue's job when it is on one of them.
    void DeleteMedia(int index);
    // Deletes every row and companion record of an enrolment.
    void RemoveEnrolment(const QByteArray& lid);

    // True, after ExamBusy, while an attempt runs.
    bool Busy();
    void BeginAttempt(int index);
    // The attempt's end: its report (empty for none) and whether it passed. A pass is kept
    // in the enrolment's passed list, with the outline, and signalled once.
    void EndAttempt(int index, bool passed, const QByteArray& report);
    // How long the exam's retake must still wait: done(network error, seconds).
    void ExamWait(const QByteArray& exam, const std::function<void(int error, int seconds)>& done);

    State state() const { return state_; }
    const Outline& Model() const { return outline_; }
    const Outline::Item* Item(int index) const;
    int Current() const { return current_; }
    int CurrentExam() const { return currentExam_; }
    int Attempt() const { return attempt_; }
    bool IsPassed(int index) const;
    // Whether the item waits behind a prerequisite exam not yet passed.
    bool Closed(int index) const { return outline_.Closed(index); }
    // How much of the item the learner has taken in, in permille (done from
    // CourseProgress::kDone on).
    int Share(int index) const;
    // Where Continue goes on in the open course: an index into the outline, -1 for none.
    int ResumeIndex() const;
    const QByteArray& Lid() const { return lid_; }
    const QByteArray& Cid() const { return cid_; }
    QString Folder() const { return folder_.path(); }
    QString ImageFolder() const { return folder_.filePath(QStringLiteral("data")); }
    // Where the item's caption file in lang is stored: a path in the data folder, or empty
    // when the item names none in lang, its name is not a plain name inside the folder, or
    // the file is not there (yet).
    QString CaptionPath(int item, const QString& lang) const;
    QString Title() const;
    QString Picture() const;
    const QJsonObject& Info() const { return info_; }
    PlaySession* Session() const { return session_; }

    // What the engine and the video area show of a media item.
    static ShownItem Shown(const Outline::Item& item);

Q_SIGNALS:
    // An opening began: nothing can be chosen until it ends.
    void Opening();
    // The outline is ready (Model()).
    void Opened();
    // The opening ended with an error status; no course is open.
    void OpenFailed(int type, int value, const QString& text);
    // The course was left; type not 0 is the error to show.
    void Left(int type, int value, const QString& text);
    // The course's row is gone: the enrolment's rows were removed.
    void Gone();
    // A database read failed; the opening stays where it is until the learner resets.
    void DbFailed(const QSqlError& error);
    // The course picture is in the image folder.
    void PictureReady(const QString& picture);
    // A caption file of the item was fetched into the data folder while the course is open.
    void CaptionReady(int item, const QString& lang);
    void CurrentChanged(int index, int previous);
    // What the selection shows; media plays through the session.
    void TextWanted(int index);
    void ExamWanted(int index);
    void MediaWanted();
    // The selection waits behind this exam (type: the error to show).
    void Refused(int type, int exam);
    // The learner asked for something while an attempt runs.
    void ExamBusy();
    void Passed(int index);
    // What the learner has taken in of the item changed (Share, Done).
    void Progressed(int index);
    void AttemptChanged(int index, bool running);
    // A lone cache file's folder (its pictures in imageFolder) stands in for a course.
    void LooseFolder(const QString& imageFolder);
    // Cache files that could not be deleted.
    void NotDeleted(const QStringList& paths);
    // Everything of the enrolment was removed; the courses list is stale.
    void LibraryChanged();

private:
    void Refreshed(int status, const QJsonObject& info, const QJsonArray& data,
                   const QByteArray& digest, const QString& path);
    void SetCurrent(int index);
    void Choose(int index, bool resume);
    int IndexOf(const QByteArray& item) const;
    void DeleteFiles(const MediaItem& media, const std::function<void()>& done);

    PlaySession* const session_;
    CourseServer* const server_;
    DownloadQueue* queue_ = nullptr;
    State state_ = State::Idle;
    QByteArray lid_;
    QByteArray cid_;
    QDir folder_;
    QJsonObject info_;
    QJsonObject user_; // the enrolment's user object: "exams" lists the passed exams
    Outline outline_;
    int current_ = -1;
    int currentExam_ = -1;  // the prerequisite of the last selection, or the exam shown
    int attempt_ = -1;      // the exam whose attempt runs
    int lastMedia_ = -1;    // the last media item played, for a retry
    bool loose_ = false;    // the last media played had no course row
    bool continue_ = false; // the opening under way goes on where the learner stopped
    quint64 openings_ = 0;  // counts the openings, so a late caption knows its own
};
