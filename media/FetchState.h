#pragma once
#include <QString>
#include <QThread>
#include <QtGlobal>

class QMutex;

// What the byte source reads from the fetcher that fills the cache file; the streaming
// fetcher (Downloader) implements it. The fetcher's thread writes these values; the
// Decoder's thread only compares them, so a stale value costs one more wait step.
class FetchState {
public:
    virtual ~FetchState() = default;

    // Bytes in the cache file, header block included; the next write goes there.
    virtual qint64 Present() const = 0;
    // An error code the play ends with, 0 when none.
    virtual int Error() const = 0;
    // Empty, or the retry notice shown with every Loading report.
    virtual QString StatusText() const = 0;
    // Guards every positioned read or write of the shared cache file object.
    virtual QMutex& FileLock() = 0;
    // Waits up to ms, less when the file comes to hold `bytes` (or an error comes) sooner,
    // so that a wait for bytes ends as they arrive rather than at its next look.
    virtual void WaitFor(qint64 bytes, unsigned long ms) {
        Q_UNUSED(bytes);
        QThread::msleep(ms);
    }
};
