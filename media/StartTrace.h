#pragma once
#include <QByteArray>
#include <QVector>
#include <QtGlobal>
#include <atomic>

// When each step of a play's start happened, from the play's request to its first picture,
// so that the time a streamed item takes to show can be split (request, header, read-ahead,
// open, first packets). Off unless ORV_TRACE_TIMES is set (each step is then printed as a
// TraceTimes mark as it happens) or a bench turns it on; while off, a step costs one
// atomic load.
class StartTrace {
public:
    struct Step {
        QByteArray what;
        double ms = 0;     // since Begin
        qint64 value = -1; // a count kept with it (bytes), or -1
    };

    // Keeps the steps without printing them (the streaming bench reads them itself).
    static void Enable();
    static bool On() { return on_.load(std::memory_order_relaxed); }
    // Time zero: a play was asked for. Forgets the steps noted before.
    static void Begin();
    // Keeps the first time of `what` since Begin; later ones are dropped, so that a step
    // on a per-packet path is noted once.
    static void Note(const char* what, qint64 value = -1) {
        if (On()) Record(what, value);
    }
    // The steps noted since Begin, in the order they came.
    static QVector<Step> Steps();

private:
    static void Record(const char* what, qint64 value);
    static std::atomic<bool> on_;
};
