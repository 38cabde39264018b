#include "media/FrameSkipper.h"

#include "media/VideoPath.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// An H.264 decoder holds at most 16 pictures; more sent and not out means one that gives
// nothing back (broken input), and counting them for every packet would only grow.
constexpr size_t kMaxHeld = 32;

int Before(const std::vector<int64_t>& stamps, int64_t ts) {
    return int(std::count_if(stamps.begin(), stamps.end(), [ts](int64_t t) { return t < ts; }));
}

int64_t Timestamp(const AVFrame& picture) {
    return picture.best_effort_timestamp != AV_NOPTS_VALUE ? picture.best_effort_timestamp
                                                           : picture.pts;
}
} // namespace

void FrameSkipper::Reset() {
    *this = FrameSkipper();
}

void FrameSkipper::Setup(const AVCodecParameters& codec, int64_t start, int64_t duration,
                         AVRational timeBase) {
    Reset();
    // The avcC record: version 1, and the unit length size in the low bits of byte 4.
    if (codec.codec_id != AV_CODEC_ID_H264 || codec.extradata_size < 7 || !codec.extradata ||
        codec.extradata[0] != 1)
        return;
    lengthSize_ = (codec.extradata[4] & 3) + 1;
    if (lengthSize_ == 3 || duration <= 0 || timeBase.num <= 0 || timeBase.den <= 0) return;
    if (start == AV_NOPTS_VALUE) start = 0;
    // The file's own figures: a nonsense duration leaves skipping off rather than overflow.
    int64_t last = 0;
    if (__builtin_add_overflow(start, duration, &last) ||
        __builtin_sub_overflow(last, av_rescale_q(1, AVRational{1, 1}, timeBase), &end_))
        return;
    on_ = true;
}

bool FrameSkipper::LeaveOut(const AVPacket& packet, double rate, bool flushed) {
    if (!on_) return false;
    // A picture shown before one already left out: the count that left that one out was
    // short, so this stream's order cannot be foreseen from the packets.
    if (packet.pts == AV_NOPTS_VALUE || packet.pts < lastSkipped_) {
        on_ = false;
        return false;
    }
    if (rate <= 1 || flushed || packet.pts >= end_) return false;
    if (!NonReference(packet.data, packet.size, lengthSize_)) return false;
    // Its number: what came out, what is still in the decoder and what was left out, as
    // far as it is shown before this one.
    const double n = count_ + Before(pending_, packet.pts) + Before(skipped_, packet.pts);
    if (VideoPath::Keep(n, rate, false, INT_MAX)) return false;
    skipped_.push_back(packet.pts);
    lastSkipped_ = packet.pts;
    return true;
}

void FrameSkipper::Sent(const AVPacket& packet) {
    if (!on_ || packet.pts == AV_NOPTS_VALUE) return;
    pending_.push_back(packet.pts);
    if (pending_.size() > kMaxHeld) {
        on_ = false;
        pending_.clear();
    }
}

double FrameSkipper::Number(const AVFrame& picture) {
    double n = count_;
    // One packet need not be one picture with fields; this play decodes everything.
    if (picture.interlaced_frame) on_ = false;
    const int64_t ts = Timestamp(picture);
    if (ts != AV_NOPTS_VALUE && !(pending_.empty() && skipped_.empty())) {
        const auto counted =
            std::remove_if(skipped_.begin(), skipped_.end(), [ts](int64_t t) { return t < ts; });
        n += double(skipped_.end() - counted);
        skipped_.erase(counted, skipped_.end());
        // This picture's own packet, and any sent before it that never came out (broken
        // input) and no longer can.
        pending_.erase(
            std::remove_if(pending_.begin(), pending_.end(), [ts](int64_t t) { return t <= ts; }),
            pending_.end());
    }
    count_ = n + 1;
    return n;
}

void FrameSkipper::Flush() {
    count_ = 0;
    pending_.clear();
    skipped_.clear();
    lastSkipped_ = INT64_MIN;
}

bool FrameSkipper::NonReference(const uint8_t* data, int size, int lengthSize) {
    if (!data || size <= 0 || lengthSize < 1 || lengthSize > 4) return false;
    bool slice = false;
    for (int at = 0; at < size;) {
        if (size - at < lengthSize) return false;
        uint32_t length = 0;
        for (int i = 0; i < lengthSize; ++i)
            length = (length << 8) | data[at + i];
        at += lengthSize;
        if (length == 0 || length > uint32_t(size - at)) return false;
        const uint8_t header = data[at];
        if (header & 0x80) return false; // forbidden bit: broken, the decoder decides
        const int type = header & 0x1f;
        const int referenced = (header >> 5) & 3;
        if (type >= 1 && type <= 5) {
            if (type == 5 || referenced != 0) return false;
            slice = true;
        } else if (type != 9 && type != 12) {
            return false; // parameter sets, SEI and the rest: the decoder reads them
        }
        at += int(length);
    }
    return slice;
}
