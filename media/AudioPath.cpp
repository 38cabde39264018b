/*
 * Takes audio packets to finished sound in the Player's queue. After Setup, each packet goes
 * through Decode, which leaves its frame in current_, and then Deliver, which sends that frame
 * through the graph and queues the results. Finish empties the decoder and the graph at the end of
 * an item and builds the graph again from the kept tempo, volume and output, so that playing can
 * go on without another Setup.
 */
#include "media/AudioPath.h"

#include "media/AudioClip.h"
#include "media/AudioFormat.h"
#include "media/EX.h"
#include "media/Errors.h"
#include "media/Player.h"
#include "media/StartTrace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Both are held by reference and have to outlive this object.
AudioPath::AudioPath(AudioClip& clip, Player& player) : clip_(clip), player_(player) {}

AudioPath::~AudioPath() {
    Free();
}

void AudioPath::Free() {
    graph_.Free();
    avcodec_free_context(&decoder_);
    av_frame_free(&decoded_);
    av_frame_free(&like_);
    av_frame_free(&clipFrame_);
    // current_ only borrows decoded_ or clipFrame_, which are gone by now.
    current_ = nullptr;
}

void AudioPath::Setup(const AVStream& stream, double tempo, double volume,
                      const Settings& settings) {
    Free();
    timeBaseNum_ = stream.time_base.num;
    timeBaseDen_ = stream.time_base.den > 0 ? stream.time_base.den : 1;

    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) Fail(Err::kAudioDecoderFind);
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_) Fail(Err::kAudioDecoderAlloc);
    // Set before the decoder is opened. Frame threading would hand frames out late, while Decode
    // looks for one right after each packet.
    decoder_->thread_count = 1;
    int r = avcodec_parameters_to_context(decoder_, stream.codecpar);
    if (r < 0) Fail(Err::kAudioDecoderParams, r);
    if ((r = avcodec_open2(decoder_, codec, nullptr)) < 0) Fail(Err::kAudioDecoderOpen, r);
    decoded_ = av_frame_alloc();
    like_ = av_frame_alloc();
    clipFrame_ = av_frame_alloc();
    StartTrace::Note("audio decoder open");

    // The result is not needed: a clip that cannot be converted plays as silence, and the item's
    // own sound is unaffected.
    clip_.Prepare(decoder_->sample_rate);
    StartTrace::Note("audio clip prepared");

    tempo_ = tempo;
    volume_ = volume;
    graph_.Build(*decoder_, stream.time_base, tempo, volume, [&] {
        output_ =
            AudioFormat::Choose(settings.device, settings.rate, settings.sample, settings.mono,
                                decoder_->ch_layout.nb_channels, decoder_->sample_rate);
        return output_;
    });
    StartTrace::Note("audio graph built");
    // Comes last, so a failure in any step above throws before the Player is started.
    player_.Begin(output_.device, output_.format);
}

void AudioPath::SetTempo(double rate) {
    // Throws when the filter refuses the value, so tempo_ keeps the last accepted one for the
    // rebuild in Finish.
    graph_.SetTempo(rate);
    tempo_ = rate;
}

void AudioPath::SetVolume(double volume) {
    graph_.SetVolume(volume);
    volume_ = volume;
}

bool AudioPath::Decode(const AVPacket& packet) {
    // A packet that gives no sound must not leave the previous frame for Deliver to queue again.
    current_ = nullptr;
    if (!decoder_) return false;
    AudioClip::Reference ref;
    if (AudioClip::Parse(packet, &ref)) {
        // Sound that every item shares is not stored in each one: the packet names a
        // place in the built-in clip. Before any sound was decoded there is no format to
        // give it, and a place outside the clip has nothing to give: both are skipped.
        if (!clip_.Fill(ref, *like_, clipFrame_)) return false;
        current_ = clipFrame_;
        return true;
    }
    if (avcodec_send_packet(decoder_, &packet) < 0) return false;
    if (avcodec_receive_frame(decoder_, decoded_) < 0) return false;
    // Drops the old layout and properties before the new ones are copied in. Clip references that
    // follow take their format and timestamp from here.
    av_frame_unref(like_);
    like_->format = decoded_->format;
    like_->sample_rate = decoded_->sample_rate;
    av_channel_layout_copy(&like_->ch_layout, &decoded_->ch_layout);
    av_frame_copy_props(like_, decoded_);
    current_ = decoded_;
    return true;
}

void AudioPath::Deliver(int serial) {
    if (!current_ || !graph_.Built()) return;
    AVFrame* in = current_;
    // Cleared before the push, so a second Deliver without a new Decode does nothing.
    current_ = nullptr;
    if (!graph_.Push(in)) return;
    PullAll(serial);
}

void AudioPath::PullAll(int serial) {
    // One frame in can give none or several out, because the tempo filter gathers sound into
    // windows.
    for (;;) {
        AVFrame* out = av_frame_alloc();
        if (!out) return;
        if (!graph_.Pull(out)) {
            av_frame_free(&out);
            return;
        }
        StartTrace::Note("first sound decoded");
        // The frame is not freed here; it passes to the Player.
        player_.Push(out, serial);
    }
}

void AudioPath::Finish(int serial) {
    if (!decoder_ || !graph_.Built()) return;
    // A decoder that keeps frames back gives them up for an empty packet.
    if (avcodec_send_packet(decoder_, nullptr) >= 0) {
        while (avcodec_receive_frame(decoder_, decoded_) >= 0) {
            current_ = decoded_;
            Deliver(serial);
            av_frame_unref(decoded_);
        }
    }
    // A drained decoder takes no packets until it is flushed.
    avcodec_flush_buffers(decoder_);
    current_ = nullptr;
    // The graph's input is closed only after the decoder's last frames went in, as it would refuse
    // them afterwards.
    if (graph_.PushEnd()) PullAll(serial);
    // The ended graph takes no more sound: the next play from the start needs a new one.
    const AVRational timeBase{timeBaseNum_, timeBaseDen_};
    // Hands back the stored output instead of choosing again, so the sound still fits the format
    // the Player was started with.
    graph_.Build(*decoder_, timeBase, tempo_, volume_, [this] { return output_; });
}

void AudioPath::Flush() {
    if (decoder_) avcodec_flush_buffers(decoder_);
}
