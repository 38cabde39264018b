/*
 * Keeps progress in three tables of the default database: watched with one row per interval,
 * opened and last_played. A new interval goes through Add, which reads the item's set with
 * Watched, joins the interval in with Merge and writes the whole set back in one transaction.
 * Covered measures such a set against an item's length.
 */
#include "library/WatchedStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

WatchedStore::Intervals WatchedStore::Merge(const Intervals& set, Interval more) {
    if (more.first > more.second) std::swap(more.first, more.second);
    Intervals all = set;
    all.append(more);
    // QPair sorts by first, then by second, so the next interval can only meet the last merged
    // one.
    std::sort(all.begin(), all.end());
    Intervals merged;
    // [0, 3] and [3, 5] become [0, 5], while [0, 3] and [4, 5] stay apart. The larger end is kept,
    // so [2, 4] after [0, 9] leaves [0, 9].
    for (const Interval& next : qAsConst(all)) {
        if (!merged.isEmpty() && next.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, next.second);
        else
            merged.append(next);
    }
    return merged;
}

int WatchedStore::Covered(const Intervals& set, int units) {
    int covered = 0;
    // Both ends are clamped to 0..units: with 10 units, [2, 5] adds 3, [8, 14] adds 2 and [12, 14]
    // adds 0. Overlaps would count twice, so the set has to be merged.
    for (const Interval& i : set)
        covered += std::max(0, std::min(i.second, units) - std::max(0, std::min(i.first, units)));
    return covered;
}

bool WatchedStore::Add(const QByteArray& item, Interval more) {
    const Intervals merged = Merge(Watched(item), more);
    // The old set goes and the merged one comes in one step: a crash leaves either.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) return false;
    QSqlQuery clear;
    clear.prepare(QStringLiteral("DELETE FROM watched WHERE id = ?"));
    clear.addBindValue(item);
    bool ok = clear.exec();
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO watched (id, lo, hi) VALUES (?, ?, ?)"));
    for (const Interval& i : merged) {
        // After a failed delete or insert the remaining rows are passed over, and the rollback
        // below brings the old set back.
        if (!ok) break;
        insert.addBindValue(item);
        insert.addBindValue(i.first);
        insert.addBindValue(i.second);
        ok = insert.exec();
    }
    if (ok) return db.commit();
    db.rollback();
    return false;
}

WatchedStore::Intervals WatchedStore::Watched(const QByteArray& item) {
    Intervals set;
    QSqlQuery read;
    read.prepare(QStringLiteral("SELECT lo, hi FROM watched WHERE id = ? ORDER BY lo"));
    read.addBindValue(item);
    if (!read.exec()) return set;
    while (read.next())
        set.append({read.value(0).toInt(), read.value(1).toInt()});
    return set;
}

bool WatchedStore::SetOpened(const QByteArray& item) {
    QSqlQuery store;
    // REPLACE relies on a unique key to overwrite the row of an item opened before.
    store.prepare(QStringLiteral("REPLACE INTO opened (id) VALUES (?)"));
    store.addBindValue(item);
    return store.exec();
}

bool WatchedStore::Opened(const QByteArray& item) {
    QSqlQuery read;
    read.prepare(QStringLiteral("SELECT 1 FROM opened WHERE id = ?"));
    read.addBindValue(item);
    return read.exec() && read.next();
}

bool WatchedStore::SetLastPlayed(const QByteArray& lid, const QByteArray& cid,
                                 const QByteArray& item) {
    QSqlQuery store;
    store.prepare(QStringLiteral("REPLACE INTO last_played (lid, cid, item) VALUES (?, ?, ?)"));
    store.addBindValue(lid);
    store.addBindValue(cid);
    store.addBindValue(item);
    return store.exec();
}

// A failed query and a course without a row give the same empty result.
QByteArray WatchedStore::LastPlayed(const QByteArray& lid, const QByteArray& cid) {
    QSqlQuery read;
    read.prepare(QStringLiteral("SELECT item FROM last_played WHERE lid = ? AND cid = ?"));
    read.addBindValue(lid);
    read.addBindValue(cid);
    return read.exec() && read.next() ? read.value(0).toByteArray() : QByteArray();
}
