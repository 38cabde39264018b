#pragma once
#include "media/MediaFetcher.h"

#include <QMutex>
#include <atomic>

// The fetcher side of a cache file that is not being filled: it reports what is on disk
// and fetches nothing. A complete file therefore plays straight through; an incomplete
// one plays as far as its bytes go and then waits, as a stalled download would.
class FileFetcher final : public MediaFetcher {
public:
    bool Start(QFile& file, const QString& name, qint64 size, int hostMask) override;
    bool HeaderReady() const override { return headerReady_; }
    bool Active() const override { return false; }
    void Finish() override {}
    void SetBase(const QString& base) override { base_ = base; }

    qint64 Present() const override { return present_; }
    int Error() const override { return 0; }
    QString StatusText() const override { return QString(); }
    QMutex& FileLock() override { return lock_; }

private:
    std::atomic<qint64> present_{0};
    std::atomic<bool> headerReady_{false};
    QString base_;
    QMutex lock_; // guards positioned reads and writes of the play's cache file
};
