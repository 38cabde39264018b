#pragma once
#include <QtGlobal>
#include <cstdint>

class FetchState;
class PlayControl;
class QFile;
class QMutex;

// The container bytes of one cache file, as the reader sees them: read position p is file
// offset H + p, so the header block is invisible. The file may still be filling; Read
// waits for bytes that are not on disk yet and reports the wait through PlayControl.
//
// Runs on the Decoder's thread only. A condition that ends the play (stopping, the
// fetcher's error, a failed file read) is thrown as EX. Nothing between the throw and the
// play routine is a C frame: the reader calls Read directly, never through FFmpeg's I/O.
class ByteSource final {
public:
    // The reader's buffer; also the least number of bytes ahead of the read position
    // below which Read starts waiting for the fetcher.
    static constexpr int kBufferSize = 131072;

    struct Header {
        int variant = 0;
        int length = 0;
    };
    // Reads the header block at the start of the file under the fetcher's file lock.
    // Throws EX 12 (file error code) when positioning or reading fails, EX 12 value 99
    // when fewer than 184 bytes are there, EX 581 for a variant this program cannot read.
    static Header ReadHeader(QFile& file, QMutex& lock);

    // headerLength: H of the file's variant; size: the container's length (the item's
    // size); readAhead: bytes to wait for beyond the read position (pcache MiB).
    ByteSource(QFile& file, FetchState& fetch, PlayControl& play, int headerLength, qint64 size,
               qint64 readAhead);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Reads up to n bytes at the read position. Returns the count, AVERROR_EOF when none
    // are left, or AVERROR(EAGAIN) when a seek became pending while waiting. It waits only
    // while the file is not whole on disk.
    int Read(uint8_t* buffer, int n);
    // whence AVSEEK_SIZE: the container's size; otherwise offset becomes the read position
    // (every seek is absolute) and 0 is returned.
    int64_t Seek(int64_t offset, int whence);

    // While the container opens, a read waits only when no byte ahead of it is on disk:
    // the header and the sample table are read as they arrive. The read-ahead wait that the
    // first read would have begun is kept instead, from the same bytes on disk, and
    // WaitForReadAhead waits it out before the first packet. The decoders and the sound
    // device are thus made ready while the read-ahead arrives; nothing is decoded sooner.
    void SetOpening(bool opening) { opening_ = opening; }
    void WaitForReadAhead();

    qint64 Position() const { return position_; }
    qint64 Size() const { return size_; }
    int HeaderLength() const { return headerLength_; }

private:
    void ThrowIfStopping() const;
    void WaitForBytes();
    // The bytes a wait begun with `start` bytes on disk waits for.
    qint64 Want(qint64 start) const;
    void WaitUntil(qint64 start, qint64 want);

    QFile& file_; // shared with the fetcher: positioned reads under fetch_.FileLock()
    FetchState& fetch_;
    PlayControl& play_;
    const int headerLength_;
    const qint64 size_;
    const qint64 readAhead_;
    qint64 position_ = 0;
    bool opening_ = false;
    qint64 keptStart_ = -1; // the kept read-ahead wait: bytes on disk as it began, or -1
    qint64 keptWant_ = 0;
};
