/*
 * Turns a container of big-endian fields, a sample table and back-to-back samples into an
 * AVFormatContext and a run of AVPackets. Open parses from front to back and has to succeed before
 * ReadPacket, Seek or Entry have rows to work on. Seek merely picks a row; ReadPacket then looks
 * up its offset and reads there. Reading follows position_, which SeekTo sets without touching the
 * source, and ReadBytes moves the source when it needs bytes. Timestamps are not stored: a row's
 * time is the number of audio rows before it times packetDuration.
 */
#include "media/Velq.h"

#include "media/ByteSource.h"
#include "media/EX.h"
#include "media/Errors.h"

#include <algorithm>
#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr int64_t kMicroseconds = 1000000;
constexpr uint8_t kMagic[4] = {'m', 'p', '4', 's'};
// Fewest container bytes one row can take: lead byte, one size byte, the flag byte.
constexpr uint64_t kLeastRowBytes = 3;
} // namespace

int Velq::Probe(const uint8_t* data, size_t size) {
    return size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0 ? 100 : 0;
}

// The source is held by reference and must outlive the reader.
Velq::Velq(ByteSource& source) : source_(source), buffer_(ByteSource::kBufferSize) {}

// Freeing the context frees its streams too, with their parameters and extradata.
Velq::~Velq() {
    avformat_free_context(format_);
}

int Velq::Open() {
    if (format_) return AVERROR(EINVAL); // one open per reader
    format_ = avformat_alloc_context();
    if (!format_) return AVERROR(ENOMEM);
    const int ret = ReadHeader();
    if (ret < 0) {
        // Without rows ReadPacket reports the end of the file and Seek does nothing. The context
        // stays allocated, so another Open on this reader still gives EINVAL.
        ctx_.index.Clear();
        ctx_.rowCount = 0;
    }
    return ret;
}

void Velq::OpenOrRaise() {
    if (const int ret = Open(); ret < 0) Fail(Err::kContainerOpen, ret);
}

int Velq::ReadHeader() {
    SeekTo(0);
    uint8_t magic[sizeof kMagic];
    if (ReadBytes(magic, sizeof magic) != sizeof magic || !Probe(magic, sizeof magic))
        return Reject(AVERROR_INVALIDDATA, "the container does not start with \"mp4s\"");

    uint32_t reserved, video, seconds, audioCount;
    if (!ReadU8(reserved) || !ReadU8(video) || !ReadU32(seconds) || !ReadU32(audioCount))
        return Reject(AVERROR_EXIT, "the container ends inside its header");
    // Both the duration and the audio count are divisors further down, so a zero has to stop here.
    if (seconds == 0) return Reject(AVERROR_INVALIDDATA, "the duration is 0");
    if (audioCount == 0) return Reject(AVERROR_INVALIDDATA, "the audio sample count is 0");
    ctx_.reserved = int32_t(reserved);
    ctx_.hasVideo = int32_t(video);
    format_->start_time = 0;
    format_->duration = int64_t(seconds) * kMicroseconds;

    // Streams are numbered in the order they are made: audio has to come first to match
    // kAudioStream.
    AVStream* audio = NewStream(AVMEDIA_TYPE_AUDIO, audioCount, seconds);
    if (!audio) return AVERROR(ENOMEM);
    uint32_t sampleFormat, configLength, channels, sampleRate;
    if (!ReadU16(sampleFormat) || !ReadU16(configLength) ||
        ReadExtradata(audio, configLength) < 0 || !ReadU16(channels) || !ReadU16(sampleRate))
        return Reject(AVERROR_EXIT, "the container ends inside the audio description");
    audio->codecpar->format = int(sampleFormat);
    av_channel_layout_default(&audio->codecpar->ch_layout, int(channels));
    audio->codecpar->sample_rate = int(sampleRate);

    // Stays 0 without a video stream, which makes ReadTable reject any video row.
    uint32_t videoCount = 0;
    if (ctx_.hasVideo) {
        uint32_t pixelFormat, width, height;
        AVStream* stream = nullptr;
        if (!ReadU32(videoCount) ||
            !(stream = NewStream(AVMEDIA_TYPE_VIDEO, videoCount, seconds)) ||
            !ReadU16(pixelFormat) || !ReadU16(configLength) ||
            ReadExtradata(stream, configLength) < 0 || !ReadU16(width) || !ReadU16(height))
            return Reject(AVERROR_EXIT, "the container ends inside the video description");
        stream->codecpar->format = int(pixelFormat);
        stream->codecpar->width = int(width);
        stream->codecpar->height = int(height);
    }

    // Both divisions drop the remainder. For 3600 seconds and 168750 audio samples, packetDuration
    // is 3600000000 / 168750 = 21333 microseconds, and the span is 168750 / 3600 = 46, times 5 =
    // 230.
    ctx_.packetDuration = format_->duration / audioCount;
    ctx_.fiveSecondSpan = uint64_t(audioCount / seconds) * 5;
    return ReadTable(audioCount, videoCount);
}

AVStream* Velq::NewStream(int type, uint32_t count, uint32_t seconds) {
    AVStream* stream = avformat_new_stream(format_, nullptr);
    if (!stream) return nullptr;
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMediaType(type);
    if (type == AVMEDIA_TYPE_AUDIO) {
        par->codec_id = AV_CODEC_ID_AAC;
        par->codec_tag = MKTAG('m', 'p', '4', 'a');
    } else {
        par->codec_id = AV_CODEC_ID_H264;
        par->codec_tag = MKTAG('a', 'v', 'c', '1');
    }
    stream->time_base = AVRational{1, int(kMicroseconds)};
    stream->start_time = 0;
    stream->duration = int64_t(seconds) * kMicroseconds;
    stream->nb_frames = count;
    // Reduces the ratio so that both parts fit in an int: 168750 samples in 3600 seconds become
    // 375/8.
    AVRational rate{0, 1};
    av_reduce(&rate.num, &rate.den, count, seconds, INT_MAX);
    stream->avg_frame_rate = rate;
    stream->r_frame_rate = rate;
    return stream;
}

int Velq::ReadExtradata(AVStream* stream, uint32_t length) {
    if (length == 0) return 0;
    // FFmpeg's bit readers may read past the end of the data, so the extra padding must exist and
    // be zero.
    auto* data = static_cast<uint8_t*>(av_mallocz(length + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!data) return AVERROR(ENOMEM);
    // Owned by the parameters from here on, so a throw while reading frees it with them.
    stream->codecpar->extradata = data;
    stream->codecpar->extradata_size = int(length);
    return ReadBytes(data, length) == length ? 0 : AVERROR_EXIT;
}

int Velq::ReadTable(uint32_t audio, uint32_t video) {
    const uint64_t rows = uint64_t(audio) + video;
    // Every row costs at least three bytes of the container: a count that cannot fit is
    // rejected before any memory is set aside for it.
    const uint64_t size = uint64_t(std::max<int64_t>(source_.Size(), 0));
    const uint64_t left = size > uint64_t(Tell()) ? size - uint64_t(Tell()) : 0;
    if (rows * kLeastRowBytes > left)
        return Reject(AVERROR_INVALIDDATA, "the sample counts do not fit in the container");

    VelqIndex& index = ctx_.index;
    index.Reserve(uint32_t(rows));
    uint32_t audioSeen = 0, videoSeen = 0;
    for (uint64_t j = 0; j < rows; ++j) {
        uint32_t lead, size;
        if (!ReadU8(lead))
            return Reject(AVERROR_EXIT, "the container ends inside the sample table");
        // The low half of the lead byte is the kind, the high half the width of the size. A lead
        // of 0x21 is a video row with two size bytes; if those are 01 2c, the size is 300.
        const uint32_t kind = lead & 0x0f;
        const uint32_t code = lead >> 4;
        if (kind > VelqIndex::MarkedKey)
            return Reject(AVERROR_INVALIDDATA, "a row of the sample table has a kind above 3");
        // Codes 1 to 3 are the byte count itself; 0 and anything above 3 mean four bytes.
        if (!ReadBig(size, code >= 1 && code <= 3 ? int(code) : 4))
            return Reject(AVERROR_EXIT, "the container ends inside the sample table");
        // A stored sample holds at least its flag byte.
        if (size == 0) return Reject(AVERROR_INVALIDDATA, "a row of the sample table has size 0");
        // The loop reads exactly audio + video rows, so if neither kind passes its count, both
        // counts are met exactly. Seek relies on this for having at least one audio row.
        if (kind == VelqIndex::Audio && ++audioSeen > audio)
            return Reject(AVERROR_INVALIDDATA, "more audio rows than the header's audio count");
        if (kind != VelqIndex::Audio && ++videoSeen > video)
            return Reject(AVERROR_INVALIDDATA, "more video rows than the header's video count");
        if (!index.Append(VelqIndex::Kind(kind), size))
            return Reject(AVERROR_INVALIDDATA, "the sample offsets overflow 32 bits");
    }
    if (!index.Place(uint64_t(Tell())))
        return Reject(AVERROR_INVALIDDATA, "the sample offsets overflow 32 bits");
    if (index.DataEnd() > size)
        return Reject(AVERROR_INVALIDDATA, "the samples run past the end of the container");
    // Set only after every check has passed. If the source throws midway, rowCount is still 0 and
    // the half-built table is not read from.
    ctx_.rowCount = uint32_t(rows);
    ctx_.currentRow = 0;
    return 0;
}

// Keeps the pointer, not a copy, so fault has to be a string literal or otherwise outlive the
// reader.
int Velq::Reject(int error, const char* fault) {
    fault_ = fault;
    return error;
}

int Velq::ReadPacket(AVPacket* pkt) {
    if (ctx_.currentRow >= ctx_.rowCount) return AVERROR_EOF;
    const uint32_t row = ctx_.currentRow;
    const VelqIndex& index = ctx_.index;
    const uint32_t offset = index.OffsetOf(row);
    const uint32_t size = index.SizeOf(row);
    // size - 1 is the payload without its flag byte. The limit keeps payload plus padding within
    // the int that av_new_packet takes.
    if (size - 1 > uint32_t(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) return AVERROR_INVALIDDATA;
    if (Tell() != offset) SeekTo(offset);

    // Cleared so that a result left by an earlier read is not taken for this one's.
    status_ = 0;
    uint8_t flags;
    bool complete = ReadBytes(&flags, 1) == 1;
    if (complete) {
        if (const int ret = av_new_packet(pkt, int(size - 1)); ret < 0) return ret;
        try {
            complete = ReadBytes(pkt->data, size - 1) == int64_t(size - 1);
        } catch (...) {
            // The caller must not be left with a partly filled packet when the source throws.
            av_packet_unref(pkt);
            throw;
        }
        if (!complete) av_packet_unref(pkt);
    }
    // A result of 0 or EAGAIN becomes EAGAIN; other errors pass through. currentRow has not moved,
    // so the next call goes back to the row's offset and reads the sample from its flag byte
    // again.
    if (!complete) return status_ < 0 && status_ != AVERROR(EAGAIN) ? status_ : AVERROR(EAGAIN);

    ++ctx_.currentRow;
    const uint32_t kind = index.KindOf(row) & 3;
    pkt->stream_index = kind == VelqIndex::Audio ? kAudioStream : kVideoStream;
    // Audio, Key and MarkedKey rows all count as key packets; plain Video rows do so only if their
    // stored flag byte says so.
    pkt->flags = (kind != VelqIndex::Video ? AV_PKT_FLAG_KEY : 0) | flags;
    // Only audio rows advance the clock. With a packetDuration of 21333, the rows audio, audio,
    // video, audio get 0, 21333, 42666 and 42666: the picture shares the time of the audio row
    // after it.
    pkt->pts = pkt->dts = int64_t(index.AudioBefore(row)) * ctx_.packetDuration;
    pkt->pos = offset;
    return 0;
}

int Velq::Seek(int /*stream*/, int64_t t, int mode) {
    const VelqIndex& index = ctx_.index;
    const int64_t rows = ctx_.rowCount;
    // packetDuration rounds down to 0 when the header claims more audio samples than the duration
    // has microseconds; it is the divisor below.
    if (rows == 0 || ctx_.packetDuration <= 0) return 0;
    const uint64_t i = uint64_t(t) / uint64_t(ctx_.packetDuration);
    // With audio alone, row numbers and packet numbers are the same. A time past the end gives
    // rows, so the next read reports the end of the file.
    if (!ctx_.hasVideo) {
        ctx_.currentRow = uint32_t(std::min<uint64_t>(i, uint64_t(rows)));
        return 0;
    }
    // e is the row of the audio packet playing at t, held to the last one. The key rows on either
    // side of it, back (-1 if none) and fwd (rows if none), are the candidates.
    const int64_t e = index.AudioRow(uint32_t(std::min<uint64_t>(i, index.AudioRows() - 1)));
    const int64_t back = index.KeyAtOrBefore(uint32_t(e));
    const int64_t fwd = index.KeyAtOrAfter(uint32_t(e));
    const int64_t span = int64_t(std::min<uint64_t>(ctx_.fiveSecondSpan, UINT32_MAX));
    const int64_t current = ctx_.currentRow;

    int64_t choice;
    // A backward step takes fwd only if it still lies more than span rows before the current row.
    // With span 230 and current row 1000, a fwd of 700 is taken (930 < 1000), but one of 800 gives
    // way to back. A forward step mirrors this, and a jump takes the nearer key row, fwd on a tie.
    if (mode == kBackward)
        choice = fwd + span < current ? fwd : back;
    else if (mode == kForward)
        choice = back >= 0 && back > current + span ? back : fwd;
    else if (mode == kAtOrBefore)
        choice = back;
    else
        choice = fwd - e > e - back ? back : fwd;

    // Without a key row at or before the target, fwd stands in. Otherwise, in a table of 100 rows
    // or more, a choice among the last 99 rows, or a fwd that found nothing, gives way to back.
    if (choice < 0)
        choice = fwd;
    else if (rows >= 100 && choice > rows - 100)
        choice = back;
    // No key frame before the end: the next read reports the end of the file.
    ctx_.currentRow = choice < 0 ? uint32_t(rows) : uint32_t(choice);
    return 0;
}

void Velq::Flush() {
    // With a length of 0 every test for buffered bytes fails; position_ is kept, so reading
    // resumes at the same place.
    bufferLength_ = 0;
}

uint32_t Velq::EntryCount(int stream) const {
    if (stream == kAudioStream) return ctx_.index.AudioRows();
    return stream == kVideoStream && ctx_.hasVideo ? ctx_.index.VideoRows() : 0;
}

VelqIndex::Entry Velq::Entry(int stream, uint32_t k) const {
    const VelqIndex& index = ctx_.index;
    VelqIndex::Entry entry;
    entry.row = stream == kAudioStream ? index.AudioRow(k) : index.VideoRow(k);
    entry.position = index.OffsetOf(entry.row);
    entry.size = index.SizeOf(entry.row);
    entry.flags = index.KindOf(entry.row) & 3;
    // The k-th audio row has k audio rows before it, so only video needs the lookup. The result
    // equals the pts ReadPacket gives the row.
    entry.timestamp =
        int64_t(stream == kAudioStream ? k : index.AudioBefore(entry.row)) * ctx_.packetDuration;
    return entry;
}

bool Velq::Refill() {
    // The source may stand elsewhere, as SeekTo changes only position_.
    if (source_.Position() != position_) source_.Seek(position_, SEEK_SET);
    const int got = source_.Read(buffer_.data(), int(buffer_.size()));
    if (got <= 0) {
        status_ = got;
        bufferLength_ = 0;
        return false;
    }
    bufferStart_ = position_;
    bufferLength_ = got;
    return true;
}

// Takes what the buffer holds, then refills it for a remainder smaller than the buffer or reads a
// larger one straight into dst. position_ advances by exactly the bytes delivered, and a result
// below n means the source gave none, with its answer in status_.
int64_t Velq::ReadBytes(uint8_t* dst, int64_t n) {
    int64_t done = 0;
    while (done < n) {
        const int64_t at = position_ - bufferStart_;
        if (at >= 0 && at < bufferLength_) {
            const int64_t count = std::min(n - done, bufferLength_ - at);
            std::memcpy(dst + done, buffer_.data() + at, size_t(count));
            done += count;
            position_ += count;
            continue;
        }
        if (n - done < int64_t(buffer_.size())) {
            if (!Refill()) break;
            continue;
        }
        // Large samples go straight to their packet.
        if (source_.Position() != position_) source_.Seek(position_, SEEK_SET);
        const int got = source_.Read(dst + done, int(std::min<int64_t>(n - done, INT_MAX)));
        if (got <= 0) {
            status_ = got;
            break;
        }
        done += got;
        position_ += got;
    }
    return done;
}

bool Velq::ReadU8(uint32_t& v) {
    // Serves a buffered byte without the general loop, since ReadTable comes through here for each
    // byte of each row.
    const int64_t at = position_ - bufferStart_;
    if (at >= 0 && at < bufferLength_) {
        v = buffer_[size_t(at)];
        ++position_;
        return true;
    }
    uint8_t byte;
    if (ReadBytes(&byte, 1) != 1) return false;
    v = byte;
    return true;
}

// Most significant byte first; width is at most 4 so that the value fits. On failure v holds only
// the bytes read so far.
bool Velq::ReadBig(uint32_t& v, int width) {
    v = 0;
    for (int i = 0; i < width; ++i) {
        uint32_t byte;
        if (!ReadU8(byte)) return false;
        v = (v << 8) | byte;
    }
    return true;
}

bool Velq::ReadU16(uint32_t& v) {
    return ReadBig(v, 2);
}

bool Velq::ReadU32(uint32_t& v) {
    return ReadBig(v, 4);
}
