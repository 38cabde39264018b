#pragma once
#include <QByteArray>
#include <vector>

struct AVFrame;
struct AVPacket;

// The built-in sound clip (5 s of 16-bit mono at 8 kHz) and the audio packets that refer
// to it instead of carrying sound of their own. The clip is converted to float mono at the
// item's sample rate, into a 6-second buffer whose last second is silence; the conversion
// is redone only when the rate changes, since it is the same for every item of that rate.
class AudioClip final {
public:
    static constexpr int kSourceRate = 8000;
    static constexpr int kSourceSamples = 40000;
    static constexpr int kFrameSamples = 1024;

    struct Reference {
        int a = 0; // half seconds into the clip
        int b = 0; // then blocks of 1 024 samples
    };

    explicit AudioClip(QByteArray pcm = QByteArray());

    // A packet is a reference when its first four payload bytes are 0 (a, b in bytes 4, 5)
    // or its flags carry 0x20 (a, b in bytes 0, 1). False for ordinary sound and for a
    // payload too short to hold the selecting bytes.
    static bool Parse(const AVPacket& packet, Reference* ref);
    // First sample of a reference at the given frame rate: a half-seconds plus b blocks.
    static qint64 Start(const Reference& ref, int rate);

    // Converts the clip for rate unless it already is. False when the resampler fails;
    // the buffer is then silent.
    bool Prepare(int rate);
    int Rate() const { return rate_; }
    const std::vector<float>& Samples() const { return samples_; }

    // Fills frame with the 1 024 referenced samples, taking format, rate, layout and
    // timestamp from like (the last decoded frame). The samples go into the first two
    // planes, any further ones are silent. False, and frame untouched, when like holds
    // no decoded sound yet, is not planar float, or the block lies outside the buffer.
    bool Fill(const Reference& ref, const AVFrame& like, AVFrame* frame) const;

private:
    QByteArray pcm_;
    int rate_ = 0;
    std::vector<float> samples_;
};
