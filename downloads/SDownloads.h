#pragma once
#include "course/WPane.h"

#include <QDateTime>
#include <QTimer>
#include <QVector>
#include <functional>

class BButton;
class QLabel;
class QThread;
class QVBoxLayout;
class SDownloader;
class WDownload;

// The downloads screen and the download queue behind it: the queued media files as rows,
// the nightly window of hours in which they are fetched one at a time by the worker
// (SDownloader, on its own thread), and the learner's controls: pause, reset errors,
// delete a row, help. Playback pauses the queue; the end of a playback resumes it.
//
// Interface thread only. The worker reports by queued signals; each report carries the
// serial of its job, and reports of any job but the last one given are dropped.
class SDownloads final : public WPane {
    Q_OBJECT
public:
    // Local time, as the scheduler reads it. Tests give their own.
    using Clock = std::function<QDateTime()>;
    // How often the window is checked at the latest: a timer set hours ahead follows
    // neither a suspended machine nor a changed clock.
    static constexpr int kRecheckMs = 60000;

    // Loads the rows and starts the worker's thread. Nothing downloads before Schedule.
    explicit SDownloads(QWidget* parent = nullptr, Clock clock = Clock());
    ~SDownloads() override;

    // Queues a media file; false when the insert failed (the same item and variant is
    // already queued) and nothing was added.
    bool Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid, bool low,
             qint64 size, const QString& name);
    // Takes a row out of the list and the table; the row in progress is aborted.
    void Remove(WDownload* row);
    // Starts the first pending row when the queue may run and the worker is idle.
    void Next();
    // Resets every failed row to pending.
    void ResetErrors();
    // Stops the worker for good, waits until it has closed its file and ends its thread.
    // The queue starts nothing afterwards. For the window's close.
    void Shutdown();

    // The window's hours and whether it is open now, as the last tick found them.
    bool InWindow() const { return inWindow_; }
    bool Paused() const { return paused_; }
    // When the scheduler next expects a boundary (one second after it).
    QDateTime Due() const { return due_; }
    // The row given to the worker last, while it is still in the list.
    WDownload* Current() const { return current_; }
    bool Busy() const;
    const QVector<WDownload*>& Rows() const { return rows_; }

    BButton* ResetButton() const { return reset_; }
    BButton* PauseButton() const { return pause_; }
    BButton* HelpButton() const { return help_; }
    QLabel* OffNotice() const { return off_; }
    QLabel* EmptyNotice() const { return empty_; }

    // The first valid local time at or after hour:00 of date: an hour that a spring-forward
    // change skips starts at the first minute that exists.
    static QDateTime Boundary(const QDate& date, int hour);

public Q_SLOTS:
    // The night download hours: from 0–23 and till from + 1 … 24, or from = -1 for off.
    void Schedule(int from, int till);
    // Sets the paused flag and applies it. A media identifier equal to the current row's
    // makes the call return only after the worker has closed that file.
    void Pause(bool paused, const QByteArray& mid);
    // The scheduler step: is the window open now, and when to look again.
    void Tick();

private Q_SLOTS:
    void Status(qint64 serial, double progress, int type, int code, bool last);

private:
    WDownload* AddRow(const QVector<QVariant>& values);
    void StopWorker();
    void WaitIdle();
    void UpdatePauseIcon();

    const Clock clock_;
    BButton* reset_;
    BButton* pause_;
    BButton* help_;
    QLabel* off_;
    QLabel* empty_;
    QVBoxLayout* rowsLayout_;
    QVector<WDownload*> rows_;

    int from_ = -1;
    int till_ = 0;
    bool inWindow_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
    QDateTime due_;
    QTimer timer_;
    WDownload* current_ = nullptr;
    qint64 serial_ = 0; // of the last job given to the worker

    QThread* thread_;
    SDownloader* worker_; // lives on thread_ until Shutdown
};
