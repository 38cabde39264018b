/*
 * Emits the seconds since Start on each timer tick, computed from a clock reading rather than by
 * counting ticks.
 */
#include "exam/ExamClock.h"

namespace {
std::function<qint64()>& Source() {
    static std::function<qint64()> source;
    return source;
}
} // namespace

ExamClock::ExamClock(QObject* parent) : QObject(parent) {
    timer_.setInterval(1000);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ExamClock::Tick);
    monotonic_.start();
}

void ExamClock::SetSource(std::function<qint64()> milliseconds) {
    Source() = std::move(milliseconds);
}

qint64 ExamClock::Now() const {
    return Source() ? Source()() : monotonic_.elapsed();
}

void ExamClock::Start() {
    // Taken from the source in place now, so a source swapped while running would make Elapsed mix
    // two clocks.
    started_ = Now();
    timer_.start();
}

void ExamClock::Stop() {
    timer_.stop();
}

qint64 ExamClock::Elapsed() const {
    return (Now() - started_) / 1000;
}

void ExamClock::Tick() {
    Q_EMIT Ticked(Elapsed());
}
