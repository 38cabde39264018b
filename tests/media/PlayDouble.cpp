/*
 * Counts down pretend frames and logs reports; the lock is released before onReport runs, so a
 * callback may itself call Reports(), which takes the same non-recursive lock.
 */
#include "PlayDouble.h"

#include <QMutexLocker>

bool PlayDouble::PlayerHasFrames() const {
    if (framesLeft <= 0) return false;
    --framesLeft;
    return true;
}

void PlayDouble::ReportLoading(double fraction, const QString& text) {
    if (framesLeft > 0) ++reportsBeforeDrain_;
    {
        QMutexLocker locker(&lock_);
        reports_.append({fraction, text});
    }
    if (onReport) onReport({fraction, text});
}

QVector<PlayDouble::Report> PlayDouble::Reports() const {
    QMutexLocker locker(&lock_);
    return reports_;
}
