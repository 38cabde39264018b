/*
 * Times named steps against one shared timer that Begin restarts, with a mutex guarding both the
 * timer and the list.
 */
#include "media/StartTrace.h"

#include "media/TraceTimes.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex lock;
QElapsedTimer since;
QVector<StartTrace::Step> steps;
} // namespace

std::atomic<bool> StartTrace::on_{TraceTimes::On()};

void StartTrace::Enable() {
    on_ = true;
}

void StartTrace::Begin() {
    if (!On()) return;
    QMutexLocker locker(&lock);
    steps.clear();
    since.start();
    TraceTimes::Mark("play asked");
}

void StartTrace::Record(const char* what, qint64 value) {
    QMutexLocker locker(&lock);
    // Until the first Begin the timer is invalid and there is no time zero to measure from, so the
    // step is dropped.
    if (!since.isValid()) return;
    for (const Step& s : steps)
        if (s.what == what) return;
    const double ms = since.nsecsElapsed() / 1e6;
    steps.append({QByteArray(what), ms, value});
    TraceTimes::Mark(what);
}

QVector<StartTrace::Step> StartTrace::Steps() {
    QMutexLocker locker(&lock);
    return steps;
}
