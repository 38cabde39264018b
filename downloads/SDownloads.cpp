#include "downloads/SDownloads.h"

#include "app/Addresses.h"
#include "course/CourseHost.h"
#include "downloads/SDownloader.h"
#include "downloads/WDownload.h"
#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Downloader.h"
#include "player_ui/BButton.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr unsigned long kPollMs = 10;

QLabel* Notice(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(15, 15, 15, 15);
    label->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    return label;
}
} // namespace

SDownloads::SDownloads(QWidget* parent, Clock clock)
    : WPane(parent),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      thread_(new QThread(this)), worker_(new SDownloader) {
    Title()->setText(tr("Download List"));

    reset_ = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30, 0, 0, headRow_);
    pause_ = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30, 0, 0, headRow_);
    help_ = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30, 0, 0, headRow_);
    const int after = headRowLayout_->indexOf(Title()) + 1;
    headRowLayout_->insertWidget(after, help_);
    headRowLayout_->insertWidget(after, pause_);
    headRowLayout_->insertWidget(after, reset_);
    reset_->hide();
    connect(reset_, &BButton::clicked, this, &SDownloads::ResetErrors);
    connect(pause_, &BButton::clicked, this, [this] { Pause(!paused_, QByteArray()); });
    connect(help_, &BButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl(QStringLiteral("https://") + Addresses::Site() + QStringLiteral("/player/help/downloads")));
    });

    // The off notice ends up above the empty one.
    empty_ = Notice(tr("Downloads Empty."), this);
    off_ = Notice(tr("Downloads Off."), this);
    layout_->insertWidget(1, empty_);
    layout_->insertWidget(1, off_);

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(15, 15, 15, 15);
    outer->setSpacing(0);
    auto* inner = new QWidget(content);
    rowsLayout_ = new QVBoxLayout(inner);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(15);
    outer->addWidget(inner);
    outer->addStretch();
    SetContent(content);

    QSqlQuery q;
    if (q.exec(QStringLiteral("SELECT * FROM downloads"))) {
        while (q.next())
            AddRow({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                    q.value(6)});
    } else if (CourseHost* host = CourseHost::Of(this)) {
        host->DbError(q.lastError());
    }
    if (!rows_.isEmpty()) empty_->hide();

    // Started at this thread's priority, as the worker's thread inherits it.
    worker_->moveToThread(thread_);
    connect(worker_, &SDownloader::Status, this, &SDownloads::Status, Qt::QueuedConnection);
    thread_->start(QThread::InheritPriority);
    QMetaObject::invokeMethod(worker_, "Init", Qt::QueuedConnection);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SDownloads::Tick);
}

SDownloads::~SDownloads() {
    Shutdown();
}

WDownload* SDownloads::AddRow(const QVector<QVariant>& values) {
    WDownload::Fields f;
    f.id = values[0].toLongLong();
    f.lid = values[1].toByteArray();
    f.cid = values[2].toByteArray();
    f.mid = values[3].toByteArray();
    f.low = values[4].toInt() == 1;
    f.size = values[5].toLongLong();
    f.name = values[6].toString();
    auto* row = new WDownload(f, rowsLayout_->parentWidget());
    connect(row, &WDownload::Delete, this, &SDownloads::Remove);
    rowsLayout_->addWidget(row);
    rows_.append(row);
    return row;
}

bool SDownloads::Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid, bool low,
                     qint64 size, const QString& name) {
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
    AddRow({q.lastInsertId(), lid, cid, mid, low ? 1 : 0, size, name});
    empty_->hide();
    Next();
    return true;
}

void SDownloads::Remove(WDownload* row) {
    if (!rows_.contains(row)) return;
    QSqlQuery q;
    if (q.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"))) {
        q.addBindValue(row->Data().id);
        q.exec();
    }
    row->hide();
    rows_.removeOne(row);
    rowsLayout_->removeWidget(row);
    row->deleteLater();
    if (rows_.isEmpty()) empty_->show();
    if (row == current_) {
        current_ = nullptr;
        if (Busy()) {
            // The worker's final report starts the next row.
            StopWorker();
            return;
        }
    }
    Next();
}

bool SDownloads::Busy() const {
    return worker_ && worker_->Busy();
}

void SDownloads::Next() {
    if (shutDown_ || paused_ || !inWindow_ || Busy() || rows_.isEmpty()) return;
    for (WDownload* row : qAsConst(rows_)) {
        if (row->State() > 0) continue;
        const WDownload::Fields& f = row->Data();
        CourseLibrary::Row course;
        QSqlError error;
        if (!CourseLibrary::Read(f.lid, f.cid, &course, &error) || course.path.isEmpty()) {
            // Its course was deleted: there is no folder of its own to fetch into.
            if (error.type() != QSqlError::NoError) return; // the database, not the row
            row->SetError(WDownload::kCourseGone, 0);
            reset_->show();
            continue;
        }
        current_ = row;
        const QString path = Downloader::Base(f.lid, course.digest, f.cid) + CacheName::File(f.mid, f.low);
        const QString file = QDir(course.path).filePath(CacheName::File(f.mid, f.low));
        worker_->SetBusy();
        ++serial_;
        QMetaObject::invokeMethod(worker_, "Start", Qt::QueuedConnection, Q_ARG(qint64, serial_),
                                  Q_ARG(QString, path), Q_ARG(QString, file),
                                  Q_ARG(qint64, f.size));
        row->ShowWorking();
        return;
    }
}

void SDownloads::Status(qint64 serial, double progress, int type, int code, bool last) {
    if (serial != serial_) return; // a job the queue has moved on from
    // The worker clears busy right after its final report.
    if (last) WaitIdle();
    WDownload* row = current_;
    if (row) {
        if (progress < 1) {
            row->SetPercent(int(progress * 100));
            if (type != 0) row->SetError(type, code);
        }
        if (progress >= 1) {
            Remove(row);
        } else if (type != 0) {
            Next();
        }
    } else if (last) {
        // The current row was removed while its job ran; the job is over now.
        Next();
    }
    if (type > 0) reset_->show();
}

void SDownloads::ResetErrors() {
    for (WDownload* row : qAsConst(rows_))
        row->ResetError();
    reset_->hide();
    Next();
}

void SDownloads::StopWorker() {
    if (!worker_) return;
    worker_->Stop();
    QMetaObject::invokeMethod(worker_, "Abort", Qt::QueuedConnection);
}

void SDownloads::WaitIdle() {
    while (Busy())
        QThread::msleep(kPollMs);
}

void SDownloads::Pause(bool paused, const QByteArray& mid) {
    paused_ = paused;
    if (paused_ || !inWindow_ || shutDown_) {
        StopWorker();
        if (!mid.isEmpty() && current_ && current_->Data().mid == mid) WaitIdle();
    } else {
        Next();
    }
    UpdatePauseIcon();
}

void SDownloads::UpdatePauseIcon() {
    QString icon = paused_ ? QStringLiteral("play") : QStringLiteral("pause");
    if (inWindow_) icon += QStringLiteral("_on");
    pause_->SetIcon(icon);
}

void SDownloads::Schedule(int from, int till) {
    off_->setVisible(from == -1);
    pause_->setVisible(from != -1);
    from_ = from;
    till_ = till;
    inWindow_ = false;
    timer_.stop();
    due_ = QDateTime();
    if (from != -1) {
        Tick();
    } else {
        StopWorker();
        UpdatePauseIcon();
    }
}

QDateTime SDownloads::Boundary(const QDate& date, int hour) {
    const QDateTime wanted(date, QTime(hour, 0));
    if (wanted.isValid() && wanted.date() == date && wanted.time() == QTime(hour, 0)) return wanted;
    // The hour does not exist that night: the first minute after it that does.
    for (int m = 1; m <= 24 * 60; ++m) {
        const QDateTime t(date, QTime(hour, 0).addSecs(60 * m));
        if (t.isValid() && t.time() == QTime(hour, 0).addSecs(60 * m)) return t;
    }
    return wanted;
}

void SDownloads::Tick() {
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

void SDownloads::Shutdown() {
    if (!worker_) return;
    shutDown_ = true;
    timer_.stop();
    StopWorker();
    WaitIdle();
    if (thread_->isRunning()) {
        QMetaObject::invokeMethod(worker_, "Close", Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
    }
    delete worker_;
    worker_ = nullptr;
}
