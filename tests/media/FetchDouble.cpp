/*
 * Grows a cache file from a background thread: the constructor writes the part already present,
 * Feed starts a timer loop, and each tick appends one chunk under the file lock until the limit is
 * reached.
 */
#include "FetchDouble.h"

#include <QFile>
#include <QMutexLocker>
#include <QTimer>

FetchDouble::FetchDouble(QFile& file, const QByteArray& full, qint64 present)
    : file_(file), full_(full), present_(present), limit_(full.size()) {
    QMutexLocker locker(&fileLock_);
    file_.resize(0);
    file_.seek(0);
    file_.write(full_.constData(), present);
    file_.flush();
}

FetchDouble::~FetchDouble() {
    quit();
    wait();
}

void FetchDouble::Feed(int chunk, int intervalMs) {
    chunk_ = chunk;
    interval_ = intervalMs;
    start();
}

void FetchDouble::SetStatusText(const QString& text) {
    QMutexLocker locker(&textLock_);
    statusText_ = text;
}

QString FetchDouble::StatusText() const {
    QMutexLocker locker(&textLock_);
    return statusText_;
}

void FetchDouble::run() {
    QTimer timer;
    // The timer lives in this thread and the lambda has no receiver object, so Append runs here
    // and not in the creator's thread.
    QObject::connect(&timer, &QTimer::timeout, [this] { Append(); });
    timer.start(interval_);
    exec();
}

void FetchDouble::Append() {
    const qint64 at = present_;
    const qint64 count = qMin<qint64>(chunk_, limit_ - at);
    if (count <= 0) return;
    QMutexLocker locker(&fileLock_);
    file_.seek(at);
    // The count moves only after the flush, so Present() leaves out bytes that are still to be
    // written.
    if (file_.write(full_.constData() + at, count) == count && file_.flush()) present_ = at + count;
}
