#pragma once
#include "media/VelqIndex.h"

#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVPacket;
struct AVStream;
class ByteSource;

// The reader of the velq course media container. It runs beside FFmpeg rather than inside
// it (the library has no public way to add an input format): it fills an AVFormatContext
// with the streams' parameters, so the decoders are set up as for any demuxer, and yields
// AVPackets from the sample table. All reading goes through the ByteSource, which waits
// for bytes the fetcher has not written yet; an EX it throws passes through unchanged.
//
// Decoder thread only, except the index queries (EntryCount, Entry, Index, RowCount): they
// read only what Open built, so other threads may call them once Open has returned.
class Velq final {
public:
    // Seek modes of the Decoder: step backward, step forward, the key picture at or before
    // the target; anything else is a jump.
    static constexpr int kBackward = 1;
    static constexpr int kForward = 16;
    static constexpr int kAtOrBefore = 2;
    static constexpr int kAudioStream = 0;
    static constexpr int kVideoStream = 1;

    // 100 when the bytes start with the magic "mp4s", else 0.
    static int Probe(const uint8_t* data, size_t size);

    explicit Velq(ByteSource& source);
    ~Velq();
    Velq(const Velq&) = delete;
    Velq& operator=(const Velq&) = delete;

    // Reads the container's header and sample table and builds the streams. 0, or
    // AVERROR_INVALIDDATA for a container that is not velq or breaks its own counts,
    // AVERROR_EXIT when it ends inside the table, AVERROR(ENOMEM).
    int Open();
    // Open as a play does it: a container that cannot be opened raises EX 602 with the
    // library code as its value.
    void OpenOrRaise();
    // The streams (audio 0, video 1 when present), durations and start times. Owned here.
    AVFormatContext* Format() const { return format_; }

    // 0 with the next sample in pkt; AVERROR_EOF after the last row; AVERROR(EAGAIN) when
    // the sample is not fully readable yet (the same row is tried again next time).
    int ReadPacket(AVPacket* pkt);
    // Moves the next row to the one chosen for time t (microseconds) and mode; reads nothing.
    int Seek(int stream, int64_t t, int mode);
    // Drops buffered bytes, so the next packet is read from the file again.
    void Flush();

    // Entries of a stream's index, in table order; k < EntryCount(stream).
    uint32_t EntryCount(int stream) const;
    VelqIndex::Entry Entry(int stream, uint32_t k) const;

    uint32_t RowCount() const { return ctx_.rowCount; }
    uint32_t CurrentRow() const { return ctx_.currentRow; }
    int64_t PacketDuration() const { return ctx_.packetDuration; }
    uint64_t FiveSecondSpan() const { return ctx_.fiveSecondSpan; }
    int Reserved() const { return ctx_.reserved; }
    bool HasVideo() const { return ctx_.hasVideo != 0; }
    const VelqIndex& Index() const { return ctx_.index; }
    // What made Open reject the container, for tools and logs; empty after a good open.
    const char* Fault() const { return fault_; }

private:
    struct VelqContext {
        VelqIndex index;
        int32_t reserved = 0;
        int32_t hasVideo = 0;
        uint32_t rowCount = 0;
        uint32_t currentRow = 0;
        int64_t packetDuration = 0;
        uint64_t fiveSecondSpan = 0;
    };

    int ReadHeader();
    int ReadTable(uint32_t audio, uint32_t video);
    AVStream* NewStream(int type, uint32_t count, uint32_t seconds);
    int ReadExtradata(AVStream* stream, uint32_t length);
    int Reject(int error, const char* fault);

    // Buffered reading; a short count leaves the source's result in status_.
    int64_t Tell() const { return position_; }
    void SeekTo(int64_t position) { position_ = position; }
    int64_t ReadBytes(uint8_t* dst, int64_t n);
    bool ReadU8(uint32_t& v);
    bool ReadU16(uint32_t& v);
    bool ReadU32(uint32_t& v);
    bool ReadBig(uint32_t& v, int width);
    bool Refill();

    ByteSource& source_;
    AVFormatContext* format_ = nullptr;
    VelqContext ctx_;

    std::vector<uint8_t> buffer_;
    int64_t bufferStart_ = 0; // source position of buffer_[0]
    int64_t bufferLength_ = 0;
    int64_t position_ = 0;
    int status_ = 0; // the source's last result when it gave no bytes
    const char* fault_ = "";
};
