#include "media/StartTrace.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace {
QMutex lock;
QElapsedTimer since;
QVector<StartTrace::Step> steps;
bool print = qEnvironmentVariableIsSet("ORV_START_TRACE");
} // namespace

std::atomic<bool> StartTrace::on_{qEnvironmentVariableIsSet("ORV_START_TRACE")};

void StartTrace::Enable(bool printing) {
    QMutexLocker locker(&lock);
    print = printing;
    on_ = true;
}

void StartTrace::Begin() {
    if (!On()) return;
    QMutexLocker locker(&lock);
    steps.clear();
    since.start();
    if (print) std::fprintf(stderr, "start: play asked for\n");
}

void StartTrace::Record(const char* what, qint64 value) {
    QMutexLocker locker(&lock);
    if (!since.isValid()) return;
    for (const Step& s : steps)
        if (s.what == what) return;
    const double ms = since.nsecsElapsed() / 1e6;
    steps.append({QByteArray(what), ms, value});
    if (print) std::fprintf(stderr, "start: %8.1f ms %s %lld\n", ms, what, value);
}

QVector<StartTrace::Step> StartTrace::Steps() {
    QMutexLocker locker(&lock);
    return steps;
}
