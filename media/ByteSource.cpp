/*
 * Serves container bytes from a cache file that may still be growing. Read compares the fetcher's
 * count of bytes on disk with position_, waits when too few lie ahead, then reads under the file
 * lock. Present() counts the header block, while position_ does not. While the container opens,
 * the first shortfall is only noted in keptStart_ and keptWant_, and WaitForReadAhead serves it
 * later.
 */
#include "media/ByteSource.h"

#include "media/CacheName.h"
#include "media/EX.h"
#include "media/Errors.h"
#include "media/FetchState.h"
#include "media/PlayControl.h"
#include "media/StartTrace.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace {
constexpr unsigned long kPollMs = 50;
} // namespace

ByteSource::Header ByteSource::ReadHeader(QFile& file, QMutex& lock) {
    char block[CacheName::kHeaderProbe];
    qint64 got;
    {
        QMutexLocker locker(&lock);
        if (!file.seek(0)) Fail(Err::kFileRead, file.error());
        got = file.read(block, sizeof block);
        if (got < 0) Fail(Err::kFileRead, file.error());
    }
    if (got < CacheName::kShortestHeader) Fail(Err::kFileRead, Err::kShortHeader);
    Header header;
    // Taken as signed: a byte of 0x80 becomes -128, for which HeaderLength gives -1, so it is
    // refused like a variant above 3.
    header.variant = static_cast<signed char>(block[0]);
    header.length = CacheName::HeaderLength(header.variant);
    if (header.length < 0) Fail(Err::kNeedsNewerApp);
    return header;
}

ByteSource::ByteSource(QFile& file, FetchState& fetch, PlayControl& play, int headerLength,
                       qint64 size, qint64 readAhead)
    : file_(file), fetch_(fetch), play_(play), headerLength_(headerLength), size_(size),
      readAhead_(readAhead) {}

void ByteSource::ThrowIfStopping() const {
    if (play_.Stopping()) Fail(Err::kStopping);
}

// The fetcher is behind the reader: let the decoded frames play out, then wait until
// pcache MiB more (or the rest of the file) is on disk, so that playback resumes with a
// cushion instead of stalling on every packet.
void ByteSource::WaitForBytes() {
    while (play_.PlayerHasFrames()) {
        ThrowIfStopping();
        QThread::msleep(kPollMs);
    }
    // Counted after the frames have run out, so bytes that came meanwhile do not shorten the wait.
    const qint64 start = fetch_.Present();
    WaitUntil(start, Want(start));
}

qint64 ByteSource::Want(qint64 start) const {
    const qint64 remaining = headerLength_ + size_ - start;
    const qint64 deficit = qMax<qint64>(position_ - start, 0);
    // With start 1000, position_ 5000 and readAhead_ 1048576, the deficit is 4000 and the wait is
    // for 1052576 bytes. Near the file's end the remaining bytes cap it, or it could never be met.
    return qMin(remaining, readAhead_ + deficit);
}

void ByteSource::WaitForReadAhead() {
    if (keptStart_ < 0) return;
    const qint64 start = keptStart_;
    // Cleared before waiting, so a throw or a seek leaves no wait behind for a second call.
    keptStart_ = -1;
    WaitUntil(start, keptWant_);
}

void ByteSource::WaitUntil(qint64 start, qint64 want) {
    StartTrace::Note("read-ahead wait", start);
    for (;;) {
        ThrowIfStopping();
        if (play_.SeekPending()) break;
        const qint64 got = fetch_.Present() - start;
        if (got >= want) {
            // What came beyond the wanted bytes while this slept: the wait's own slack.
            StartTrace::Note("read-ahead met", got - want);
            break;
        }
        // Checked after the byte count: an error does not end a wait whose bytes have already
        // come.
        if (const int error = fetch_.Error()) Fail(error, file_.error());
        play_.ReportLoading(double(got) / double(want), fetch_.StatusText());
        fetch_.WaitFor(start + want, kPollMs);
    }
    play_.ReportLoading(1.0, QString());
}

int ByteSource::Read(uint8_t* buffer, int n) {
    ThrowIfStopping();
    // A file wholly on disk has nothing to wait for, however near its end the read is.
    const qint64 present = fetch_.Present();
    if (present < headerLength_ + size_ && present - position_ < kBufferSize) {
        // With a 184-byte header and 1000 bytes on disk, 816 container bytes are there: a read at
        // 800 goes ahead and gets at most 16, a read at 900 waits.
        if (opening_ && present - headerLength_ > position_) {
            if (keptStart_ < 0) {
                keptStart_ = present;
                keptWant_ = Want(present);
                StartTrace::Note("read-ahead wait", present);
            }
        } else {
            WaitForBytes();
            if (play_.SeekPending()) return AVERROR(EAGAIN);
        }
    }
    qint64 got;
    {
        QMutexLocker locker(&fetch_.FileLock());
        // The fetcher moves the same QFile's position, so the seek and the read must share one
        // lock.
        if (!file_.seek(headerLength_ + position_)) Fail(Err::kFileRead, file_.error());
        got = file_.read(reinterpret_cast<char*>(buffer), n);
        if (got < 0) Fail(Err::kFileRead, file_.error());
    }
    position_ += got;
    return got > 0 ? int(got) : AVERROR_EOF;
}

int64_t ByteSource::Seek(int64_t offset, int whence) {
    ThrowIfStopping();
    if (whence & AVSEEK_SIZE) return size_;
    position_ = offset;
    return 0;
}
