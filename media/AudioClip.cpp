/*
 * Turns packets that name a place in a built-in clip into ordinary audio frames. Parse reads the
 * two selecting bytes, Start turns them into a sample position, and Fill copies one block from
 * there. Prepare has to run before Fill and for the same rate, because positions are counted at
 * the rate of the frame while the buffer holds samples at the prepared one.
 */
#include "media/AudioClip.h"

#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace {
constexpr int kClipFlag = 0x20;
}

AudioClip::AudioClip(QByteArray pcm) : pcm_(std::move(pcm)) {}

bool AudioClip::Parse(const AVPacket& packet, Reference* ref) {
    const uint8_t* d = packet.data;
    const int n = packet.size;
    // This test comes before the flag, so a packet with both marks is read from bytes 4 and 5.
    if (d && n >= 6 && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0) {
        *ref = {d[4], d[5]};
        return true;
    }
    if (packet.flags & kClipFlag) {
        if (!d || n < 2) return false;
        *ref = {d[0], d[1]};
        return true;
    }
    return false;
}

qint64 AudioClip::Start(const Reference& ref, int rate) {
    // Byte offset a * rate * 2 + b * 4 096 of a float buffer, in samples.
    return qint64(ref.a) * rate / 2 + qint64(ref.b) * kFrameSamples;
}

bool AudioClip::Prepare(int rate) {
    if (rate == rate_ && !samples_.empty()) return true;
    rate_ = rate;
    samples_.assign(size_t(rate) * 6, 0.0f);
    if (rate <= 0) return false;
    // Two bytes make one sample; a clip longer than 5 seconds is cut at 40 000 samples.
    const int inSamples = qMin(kSourceSamples, int(pcm_.size() / 2));
    SwrContext* swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, rate, &mono, AV_SAMPLE_FMT_S16,
                            kSourceRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return false;
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(samples_.data());
    const uint8_t* in = reinterpret_cast<const uint8_t*>(pcm_.constData());
    const int room = int(samples_.size());
    int done = swr_convert(swr, &out, room, &in, inSamples);
    // The resampler holds back a few samples for its filter. A call without input writes them
    // behind the first part, as far as there is room.
    if (done >= 0 && done < room) {
        uint8_t* rest = out + size_t(done) * sizeof(float);
        const int tail = swr_convert(swr, &rest, room - done, nullptr, 0);
        if (tail > 0) done += tail;
    }
    swr_free(&swr);
    if (done < 0) {
        std::fill(samples_.begin(), samples_.end(), 0.0f);
        return false;
    }
    return true;
}

bool AudioClip::Fill(const Reference& ref, const AVFrame& like, AVFrame* frame) const {
    if (like.format != AV_SAMPLE_FMT_FLTP || like.sample_rate <= 0 ||
        like.ch_layout.nb_channels <= 0)
        return false;
    const qint64 start = Start(ref, like.sample_rate);
    // At 8 000 Hz the buffer has 48 000 samples, so 46 976 is the last start that fits. Checked
    // before frame is touched.
    if (start + kFrameSamples > qint64(samples_.size())) return false;

    av_frame_unref(frame);
    frame->format = like.format;
    frame->sample_rate = like.sample_rate;
    frame->nb_samples = kFrameSamples;
    if (av_channel_layout_copy(&frame->ch_layout, &like.ch_layout) < 0 ||
        av_frame_get_buffer(frame, 0) < 0) {
        av_frame_unref(frame);
        return false;
    }
    av_frame_copy_props(frame, &like);
    const size_t bytes = sizeof(float) * kFrameSamples;
    // extended_data reaches every plane, while data has room for only eight.
    for (int c = 0; c < like.ch_layout.nb_channels; ++c) {
        if (c < 2)
            std::memcpy(frame->extended_data[c], samples_.data() + start, bytes);
        else
            std::memset(frame->extended_data[c], 0, bytes);
    }
    return true;
}
