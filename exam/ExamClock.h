#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// A one-second tick that tells how many whole seconds have passed since Start, read from
// a monotonic clock: a busy interface thread delays ticks but cannot stretch the time
// they report, and a changed system clock does not move it.
class ExamClock final : public QObject {
    Q_OBJECT
public:
    explicit ExamClock(QObject* parent = nullptr);

    void Start();
    void Stop();
    bool Active() const { return timer_.isActive(); }
    // Whole seconds since Start.
    qint64 Elapsed() const;

    // Replaces the monotonic clock (milliseconds) of every clock, for tests that step
    // time by hand; an empty function restores it.
    static void SetSource(std::function<qint64()> milliseconds);

public Q_SLOTS:
    // Reports the elapsed seconds now; the timer calls it every second.
    void Tick();

Q_SIGNALS:
    void Ticked(qint64 elapsed);

private:
    qint64 Now() const;

    QTimer timer_;
    QElapsedTimer monotonic_;
    qint64 started_ = 0;
};
