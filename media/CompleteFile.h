#pragma once
#include "media/FetchState.h"
#include "media/PlayControl.h"

#include <QMutex>

class QFile;

// A cache file that is already whole on disk and read outside a play: publishing tools,
// checks and benchmarks read it through the same ByteSource as the Decoder, with no
// fetcher behind it and nobody to stop or seek.
class CompleteFile final : public FetchState, public PlayControl {
public:
    explicit CompleteFile(QFile& file);

    qint64 Present() const override { return present_; }
    int Error() const override { return 0; }
    QString StatusText() const override { return QString(); }
    QMutex& FileLock() override { return lock_; }

    bool Stopping() const override { return false; }
    bool SeekPending() const override { return false; }
    bool PlayerHasFrames() const override { return false; }
    void ReportLoading(double, const QString&) override {}

private:
    qint64 present_;
    QMutex lock_; // guards positioned reads of the file
};
