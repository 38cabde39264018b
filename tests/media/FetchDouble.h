#pragma once
#include "media/FetchState.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>

class QFile;

// Stands in for the streaming fetcher: on its own thread, a timer appends the next chunk
// of the full cache file to the shared file object under the file lock, as the fetcher
// does with what arrives from the network.
class FetchDouble final : public QThread, public FetchState {
public:
    // `full`: the complete cache file; `present`: bytes already on disk.
    FetchDouble(QFile& file, const QByteArray& full, qint64 present);
    ~FetchDouble() override;

    // Starts appending `chunk` bytes every `intervalMs`.
    void Feed(int chunk, int intervalMs);
    // Appending stops at `bytes` until the limit is raised.
    void SetLimit(qint64 bytes) { limit_ = bytes; }
    void SetError(int error) { error_ = error; }
    void SetStatusText(const QString& text);

    qint64 Present() const override { return present_; }
    int Error() const override { return error_; }
    QString StatusText() const override;
    QMutex& FileLock() override { return fileLock_; }

protected:
    void run() override;

private:
    void Append();

    QFile& file_; // positioned writes under fileLock_
    const QByteArray full_;
    QMutex fileLock_;
    std::atomic<qint64> present_;
    std::atomic<int> error_{0};
    std::atomic<qint64> limit_;
    std::atomic<int> chunk_{0};
    std::atomic<int> interval_{20};
    mutable QMutex textLock_;
    QString statusText_; // guarded by textLock_
};
