#pragma once
#include <QByteArray>
#include <QPair>
#include <QVector>

// What the learner has taken in of each item, kept beside the progress records: the
// stretches of a media item watched, as one merged set of intervals in the units of the
// watched-stretch reports (5 seconds, the same rounding); the text items opened; and, per
// course, the media item played last, where "Continue" picks up. Keyed by item like the
// progress records. Interface thread, the default database connection.
class WatchedStore final {
public:
    // [first, second] in units of 5 seconds.
    using Interval = QPair<int, int>;
    using Intervals = QVector<Interval>;

    // set (sorted, disjoint) with one more interval: sorted again, overlapping and
    // touching intervals joined, so that a stretch seen twice counts once.
    static Intervals Merge(const Intervals& set, Interval more);
    // The units of the first units of an item covered by set.
    static int Covered(const Intervals& set, int units);

    // Adds a watched interval to the item's set. False when the database refused.
    static bool Add(const QByteArray& item, Interval more);
    static Intervals Watched(const QByteArray& item);

    static bool SetOpened(const QByteArray& item);
    static bool Opened(const QByteArray& item);

    static bool SetLastPlayed(const QByteArray& lid, const QByteArray& cid, const QByteArray& item);
    // Empty when nothing of the course was played yet.
    static QByteArray LastPlayed(const QByteArray& lid, const QByteArray& cid);

    WatchedStore() = delete;
};
