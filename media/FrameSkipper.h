#pragma once
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

// Leaves undecoded the pictures that no other picture is predicted from (non-reference
// pictures) when the thinning rule would drop them anyway, and keeps the thinning count as
// if they had been decoded. At 4x three pictures in four are dropped and about half of an
// H.264 lecture's pictures are non-reference ones, so most of those are never decoded; the
// pictures kept, and so what is shown, stay the same.
//
// Skipping stays off where that cannot be foreseen: packets whose units cannot be read
// (not length-prefixed), units the decoder must see (parameter sets, SEI), packets without
// a timestamp, interlaced pictures, a stream that sends a picture shown before one already
// left out, a decoder that gives nothing back, and the item's last second (whatever the
// decoder still holds at the end is never shown, and must be what it is without
// skipping). Decoder thread only.
class FrameSkipper final {
public:
    // For the stream's codec set-up, duration and start (in the time base's units).
    void Setup(const AVCodecParameters& codec, int64_t start, int64_t duration,
               AVRational timeBase);
    // Before the packet goes to the decoder: whether to leave it out. flushed: the Player
    // shows the next picture whatever its number (the first after a seek).
    bool LeaveOut(const AVPacket& packet, double rate, bool flushed);
    // The packet went to the decoder.
    void Sent(const AVPacket& packet);
    // A picture came out of the decoder: its number since the set-up or the last flush,
    // counting the pictures left out that are shown before it.
    double Number(const AVFrame& picture);
    // After a seek: the count starts again.
    void Flush();
    void Reset();

    // Whether a length-prefixed H.264 packet holds only slices of a non-reference picture
    // (and access unit delimiters or filler).
    static bool NonReference(const uint8_t* data, int size, int lengthSize);

private:
    bool on_ = false;
    int lengthSize_ = 0; // of the packets' unit lengths, bytes
    int64_t end_ = 0;    // from this timestamp on, everything is decoded
    double count_ = 0;   // pictures that came out since the set-up or the last flush
    // Timestamps of the pictures sent and not yet out, and of those left out and not yet
    // counted; a few each.
    std::vector<int64_t> pending_;
    std::vector<int64_t> skipped_;
    int64_t lastSkipped_ = INT64_MIN; // the latest timestamp left out since the last flush
};
