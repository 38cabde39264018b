#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>

class QThread;
class SDownloader;

// The download queue: the media files queued for fetching ahead of playback (the rows of
// the downloads table, with where each stands in this run), the nightly window of hours
// in which they are fetched one at a time by the worker (SDownloader, on its own thread),
// and the paused flag. Playback pauses the queue; the end of a playback resumes it.
//
// Interface thread only; every field below is read and written there. The worker gets its
// jobs and aborts as queued calls and reports by a queued signal; each report carries the
// serial of its job, and reports of any job but the last one given are dropped. Nothing
// here waits for the worker but Shutdown: a file the worker is letting go of is handed
// over through CacheFiles, whose claim the worker gives up once the file is closed.
class DownloadQueue final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadQueue)

public:
    // Local time, as the scheduler reads it. Tests give their own.
    using Clock = std::function<QDateTime()>;
    // How often the window is checked at the latest: a timer set hours ahead follows
    // neither a suspended machine nor a changed clock.
    static constexpr int kRecheckMs = 60000;
    // Error types of a row besides the worker's (SDownloader::Type) and the HTTP statuses.
    static constexpr int kCourseGone = 4; // the row's course is no longer in the library

    // One queued file: its downloads row, and where it stands in this run.
    struct Row {
        qint64 id = 0;
        QByteArray lid;
        QByteArray cid;
        QByteArray mid;
        bool low = false;
        qint64 size = 0;
        QString name;
        // 0 pending, -1 stopped without error, above 0 failed with that error type.
        int state = 0;
        int code = 0;         // the file's error code that came with the failure
        int percent = -1;     // of the whole file on disk at the last report; -1 before one
        bool working = false; // given to the worker, and its job has not ended
    };

    // Loads the rows and starts the worker's thread (a child of the queue). Nothing
    // downloads before Schedule.
    explicit DownloadQueue(QObject* parent = nullptr, Clock clock = Clock());
    ~DownloadQueue() override;

    // Queues a media file; false when the insert failed (the same item and variant is
    // already queued) and nothing was added.
    bool Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid, bool low,
             qint64 size, const QString& name);
    // Takes the row with this key out of the list and the table; the row in progress is
    // aborted. False when there is no such row.
    bool Remove(qint64 id);
    // Starts the first pending row when the queue may run and no job is out.
    void Next();
    // Resets every failed row to pending and starts the queue again.
    void ResetErrors();
    // For deleting files: when the job out is on one of files (paths), stops it and runs
    // done once the worker has closed that file, before any job starts again; otherwise
    // runs done at once. A row whose file goes stays queued and starts over from nothing.
    void Release(const QStringList& files, const std::function<void()>& done);
    // Stops the worker for good and ends its thread, waiting for it: the worker has closed
    // its file when this returns. The queue starts nothing afterwards. For the window's close.
    void Shutdown();

    const QVector<Row>& Rows() const { return rows_; }
    // The index of the row with this key, or -1.
    int IndexOf(qint64 id) const;
    // The index of the row given to the worker last, while it is still in the list; or -1.
    int Current() const { return IndexOf(current_); }
    // A job was given to the worker and its final report has not come back yet.
    bool Busy() const { return busy_; }
    // A report carried a failure (or a row's course was gone) since the last reset.
    bool HasErrors() const { return errors_; }
    // The statement that loaded the rows, when it failed.
    const QSqlError& LoadError() const { return loadError_; }

    // The window's hours (From -1: the night download is off); whether Schedule has been
    // called at all.
    int From() const { return from_; }
    int Till() const { return till_; }
    bool Scheduled() const { return scheduled_; }
    // Whether the window is open now, as the last tick found it.
    bool InWindow() const { return inWindow_; }
    bool Paused() const { return paused_; }
    // When the scheduler next expects a boundary (one second after it).
    QDateTime Due() const { return due_; }

    // The first valid local time at or after hour:00 of date: an hour that a spring-forward
    // change skips starts at the first minute that exists.
    static QDateTime Boundary(const QDate& date, int hour);

public Q_SLOTS:
    // The night download hours: from 0–23 and till from + 1 … 24, or from = -1 for off.
    void Schedule(int from, int till);
    // Sets the paused flag and applies it; returns at once. mid names the item about to
    // play (empty otherwise): if the worker is on its file, it lets go of it after this
    // returns, and the play's claim in CacheFiles waits for that.
    void Pause(bool paused, const QByteArray& mid);
    // The scheduler step: is the window open now, and when to look again.
    void Tick();

Q_SIGNALS:
    // The row now at index was appended, changed, or has left the list (rows after it
    // moved up by one).
    void RowAdded(int index);
    void RowChanged(int index);
    void RowRemoved(int index);
    // Schedule was called with these hours.
    void HoursChanged(int from, int till);
    // The in-window and paused flags were applied (each time, changed or not).
    void StateChanged(bool inWindow, bool paused);
    // HasErrors changed.
    void ErrorsChanged(bool any);

private Q_SLOTS:
    void Status(qint64 serial, double progress, int type, int code, bool last);

private:
    void Append(const Row& row);
    void SetErrors(bool any);
    void StopWorker();

    const Clock clock_;
    QVector<Row> rows_;
    QSqlError loadError_;

    int from_ = -1;
    int till_ = 0;
    bool scheduled_ = false;
    bool inWindow_ = false;
    bool paused_ = false;
    bool errors_ = false;
    bool shutDown_ = false;
    QDateTime due_;
    QTimer timer_;
    qint64 current_ = 0; // key of the row given to the worker last; 0 for none
    QString file_;       // the cache file of the job out, while busy
    // Run by the final report of the job out, before the next job goes: what waits for
    // the worker to let go of a file about to be deleted.
    QList<std::function<void()>> released_;
    qint64 serial_ = 0; // of the last job given to the worker
    // Set when a job is posted, cleared by that job's final report (which comes after the
    // worker has closed the file and given up its claim) or by Shutdown.
    bool busy_ = false;

    QThread* thread_;
    SDownloader* worker_; // lives on thread_ until Shutdown
};
