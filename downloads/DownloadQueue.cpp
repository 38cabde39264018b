#include "downloads/DownloadQueue.h"

#include "downloads/SDownloader.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Downloader.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <utility>

DownloadQueue::DownloadQueue(QObject* parent, Clock clock)
    : QObject(parent),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      thread_(new QThread(this)), worker_(new SDownloader) {
    QSqlQuery q;
    if (q.exec(QStringLiteral("SELECT * FROM downloads"))) {
        while (q.next()) {
            Row row;
            row.id = q.value(0).toLongLong();
            row.lid = q.value(1).toByteArray();
            row.cid = q.value(2).toByteArray();
            row.mid = q.value(3).toByteArray();
            row.low = q.value(4).toInt() == 1;
            row.size = q.value(5).toLongLong();
            row.name = q.value(6).toString();
            rows_.append(row);
        }
    } else {
        loadError_ = q.lastError();
    }

    // Started at this thread's priority, as the worker's thread inherits it.
    worker_->moveToThread(thread_);
    connect(worker_, &SDownloader::Status, this, &DownloadQueue::Status, Qt::QueuedConnection);
    thread_->start(QThread::InheritPriority);
    QMetaObject::invokeMethod(worker_, "Init", Qt::QueuedConnection);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DownloadQueue::Tick);
}

DownloadQueue::~DownloadQueue() {
    Shutdown();
}

int DownloadQueue::IndexOf(qint64 id) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return i;
    return -1;
}

void DownloadQueue::Append(const Row& row) {
    rows_.append(row);
    Q_EMIT RowAdded(rows_.size() - 1);
}

bool DownloadQueue::Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid,
                        bool low, qint64 size, const QString& name) {
    QSqlQuery q;
    if (!q.prepare(QStringLiteral(
            "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)")))
        return false;
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(mid);
    q.addBindValue(low ? 1 : 0);
    q.addBindValue(size);
    q.addBindValue(name);
    if (!q.exec()) return false;
    Row row;
    row.id = q.lastInsertId().toLongLong();
    row.lid = lid;
    row.cid = cid;
    row.mid = mid;
    row.low = low;
    row.size = size;
    row.name = name;
    Append(row);
    Next();
    return true;
}

bool DownloadQueue::Remove(qint64 id) {
    const int at = IndexOf(id);
    if (at < 0) return false;
    QSqlQuery q;
    if (q.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"))) {
        q.addBindValue(id);
        q.exec();
    }
    rows_.remove(at);
    Q_EMIT RowRemoved(at);
    if (id == current_) {
        current_ = 0;
        if (busy_) {
            // The worker's final report starts the next row.
            StopWorker();
            return true;
        }
    }
    Next();
    return true;
}

void DownloadQueue::Next() {
    if (shutDown_ || paused_ || !inWindow_ || busy_ || rows_.isEmpty()) return;
    for (int i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.state > 0) continue;
        CourseLibrary::Row course;
        QSqlError error;
        if (!CourseLibrary::Read(row.lid, row.cid, &course, &error) || course.path.isEmpty()) {
            // Its course was deleted: there is no folder of its own to fetch into.
            if (error.type() != QSqlError::NoError) return; // the database, not the row
            row.state = kCourseGone;
            row.code = 0;
            row.working = false;
            Q_EMIT RowChanged(i);
            SetErrors(true);
            continue;
        }
        current_ = row.id;
        const QString path =
            Downloader::Base(row.lid, course.digest, row.cid) + CacheName::File(row.mid, row.low);
        const QString file = QDir(course.path).filePath(CacheName::File(row.mid, row.low));
        busy_ = true;
        file_ = file;
        worker_->Activate();
        ++serial_;
        QMetaObject::invokeMethod(worker_, "Start", Qt::QueuedConnection, Q_ARG(qint64, serial_),
                                  Q_ARG(QString, path), Q_ARG(QString, file),
                                  Q_ARG(qint64, row.size));
        row.working = true;
        Q_EMIT RowChanged(i);
        return;
    }
}

void DownloadQueue::Status(qint64 serial, double progress, int type, int code, bool last) {
    if (serial != serial_) return; // a job the queue has moved on from
    // A file given up for deletion is not complete, whatever the job wrote last: its row
    // stays queued and starts over.
    if (!released_.isEmpty()) progress = 0;
    // The final report comes after the worker closed the file: the next job may go out,
    // once whoever waited for the file has done with it.
    if (last) {
        busy_ = false;
        file_.clear();
        const QList<std::function<void()>> waiting = std::exchange(released_, {});
        for (const auto& done : waiting)
            done();
    }
    const int at = IndexOf(current_);
    if (at >= 0) {
        if (progress < 1) {
            Row& row = rows_[at];
            row.percent = int(progress * 100);
            if (type != 0) {
                row.state = type;
                row.code = code;
                row.working = false;
            }
            Q_EMIT RowChanged(at);
        }
        if (progress >= 1) {
            Remove(current_);
        } else if (type != 0) {
            Next();
        }
    } else if (last) {
        // The current row was removed while its job ran; the job is over now.
        Next();
    }
    if (type > 0) SetErrors(true);
}

void DownloadQueue::SetErrors(bool any) {
    if (errors_ == any) return;
    errors_ = any;
    Q_EMIT ErrorsChanged(any);
}

void DownloadQueue::ResetErrors() {
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].state = 0;
        Q_EMIT RowChanged(i);
    }
    SetErrors(false);
    Next();
}

void DownloadQueue::Release(const QStringList& files, const std::function<void()>& done) {
    bool held = false;
    if (busy_) {
        const QString job = QFileInfo(file_).absoluteFilePath();
        for (const QString& f : files)
            held = held || QFileInfo(f).absoluteFilePath() == job;
    }
    if (!held) {
        done();
        return;
    }
    released_.append(done);
    StopWorker();
}

void DownloadQueue::StopWorker() {
    if (!worker_) return;
    worker_->Stop();
    QMetaObject::invokeMethod(worker_, "Abort", Qt::QueuedConnection);
}

void DownloadQueue::Pause(bool paused, const QByteArray& mid) {
    paused_ = paused;
    if (paused_ || !inWindow_ || shutDown_) {
        StopWorker();
    } else {
        Next();
    }
    Q_EMIT StateChanged(inWindow_, paused_);
}

void DownloadQueue::Schedule(int from, int till) {
    scheduled_ = true;
    from_ = from;
    till_ = till;
    Q_EMIT HoursChanged(from, till);
    inWindow_ = false;
    timer_.stop();
    due_ = QDateTime();
    if (from != -1) {
        Tick();
    } else {
        StopWorker();
        Q_EMIT StateChanged(inWindow_, paused_);
    }
}

QDateTime DownloadQueue::Boundary(const QDate& date, int hour) {
    const QDateTime wanted(date, QTime(hour, 0));
    if (wanted.isValid() && wanted.date() == date && wanted.time() == QTime(hour, 0)) return wanted;
    // The hour does not exist that night: the first minute after it that does.
    for (int m = 1; m <= 24 * 60; ++m) {
        const QDateTime t(date, QTime(hour, 0).addSecs(60 * m));
        if (t.isValid() && t.time() == QTime(hour, 0).addSecs(60 * m)) return t;
    }
    return wanted;
}

void DownloadQueue::Tick() {
    if (from_ == -1 || shutDown_) return;
    const QDateTime now = clock_();
    const QDate today = now.date();
    const QDateTime start = Boundary(today, from_);
    const QDateTime end = till_ >= 24 ? Boundary(today.addDays(1), 0) : Boundary(today, till_);
    const qint64 a = now.msecsTo(start);
    const qint64 b = now.msecsTo(end);
    if (a < 0 && b > 0) {
        inWindow_ = true;
        due_ = end.addSecs(1);
    } else {
        inWindow_ = false;
        due_ = (a < 0 ? Boundary(today.addDays(1), from_) : start).addSecs(1);
    }
    timer_.start(int(qBound<qint64>(0, now.msecsTo(due_), kRecheckMs)));
    Pause(paused_, QByteArray());
}

void DownloadQueue::Shutdown() {
    if (!worker_) return;
    shutDown_ = true;
    timer_.stop();
    StopWorker();
    // The stopped job ends first (its final report stays queued here), then Close ends the
    // thread. This is the one wait for the worker, at exit.
    QMetaObject::invokeMethod(worker_, "Close", Qt::QueuedConnection);
    thread_->wait();
    busy_ = false;
    file_.clear();
    // The stopped job's final report stays queued and is dropped: what waited for its file
    // runs now, the file being closed.
    const QList<std::function<void()>> waiting = std::exchange(released_, {});
    for (const auto& done : waiting)
        done();
    delete worker_;
    worker_ = nullptr;
}
