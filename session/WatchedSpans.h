#pragma once
#include <QByteArray>
#include <QPair>
#include <QVector>

// The stretches of one media item that the learner watched without a jump, as the course
// server takes them: pairs of (start, end) in units of 5 seconds.
class WatchedSpans final {
public:
    // A stretch from second from to second to counts when it is longer than 5 seconds;
    // both ends are rounded to units of 5 seconds, halves away from zero.
    void Add(int from, int to);
    // The pair a stretch from second from to second to is reported as; false when it is
    // too short to count.
    static bool Round(int from, int to, QPair<qint16, qint16>* pair);
    bool IsEmpty() const { return spans_.isEmpty(); }
    void Clear() { spans_.clear(); }
    const QVector<QPair<qint16, qint16>>& Spans() const { return spans_; }
    // The report payload: the 12-byte item identifier, then each start and end as 16-bit
    // big-endian integers.
    QByteArray Payload(const QByteArray& item) const;

private:
    QVector<QPair<qint16, qint16>> spans_;
};
