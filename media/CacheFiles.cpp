/*
 * Maps each claimed path to its writer's address, all under one mutex. Claim adds an entry,
 * Release removes it and wakes the waiters, and WaitFree sleeps until the entry is gone.
 */
#include "media/CacheFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace {
// --- guarded by lock: the writer of each claimed file.
QMutex lock;
QWaitCondition released; // a claim was given up
QHash<QString, const void*> writers;

// "a/../b.velq" and "b.velq" give the same key; symbolic links are not resolved, so two links to
// one file count as two files.
QString Key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

bool CacheFiles::Claim(const QString& path, const void* owner) {
    const QString key = Key(path);
    QMutexLocker locker(&lock);
    const auto it = writers.constFind(key);
    if (it != writers.constEnd()) return it.value() == owner;
    writers.insert(key, owner);
    return true;
}

void CacheFiles::Release(const QString& path, const void* owner) {
    const QString key = Key(path);
    QMutexLocker locker(&lock);
    const auto it = writers.find(key);
    if (it == writers.end() || it.value() != owner) return;
    writers.erase(it);
    released.wakeAll();
}

bool CacheFiles::Claimed(const QString& path) {
    const QString key = Key(path);
    QMutexLocker locker(&lock);
    return writers.contains(key);
}

bool CacheFiles::WaitFree(const QString& path, int ms) {
    const QString key = Key(path);
    const QDeadlineTimer deadline(ms);
    QMutexLocker locker(&lock);
    // One condition serves all paths, so a wake-up may concern another file and the key is looked
    // up again. The deadline is fixed at entry, so such wake-ups do not lengthen the wait.
    while (writers.contains(key))
        if (!released.wait(&lock, deadline)) return !writers.contains(key);
    return true;
}
