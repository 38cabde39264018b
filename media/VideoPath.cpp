#include "media/VideoPath.h"

#include "media/EX.h"
#include "media/Errors.h"
#include "media/Player.h"
#include "media/ScalerPath.h"
#include "media/StartTrace.h"
#include "media/VideoOverlay.h"

#include <climits>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// Below this many queued frames the Player is about to run dry.
constexpr int kStarving = 3;

} // namespace

VideoPath::VideoPath(Player& player) : player_(player) {}

VideoPath::~VideoPath() {
    Free();
}

void VideoPath::Free() {
    graph_.Free();
    avcodec_free_context(&decoder_);
    av_frame_free(&decoded_);
    av_frame_free(&overlayFrame_);
    overlay_.reset();
    overlaySecond_ = -1;
    mayLeaveOut_ = false;
    skipper_.Reset();
}

int VideoPath::Width() const {
    return decoder_ ? decoder_->width : 0;
}

int VideoPath::Height() const {
    return decoder_ ? decoder_->height : 0;
}

bool VideoPath::Keep(double n, double rate, bool flushed, int queued) {
    if (n == 0 || flushed) return true;
    if (std::fmod(n + 1, rate) >= 1) return false;
    return queued > kStarving;
}

void VideoPath::Setup(const AVStream& stream, std::shared_ptr<const VideoOverlay> overlay,
                      const Settings& settings) {
    Free();
    try {
        Build(stream, std::move(overlay), settings);
    } catch (const EX&) {
        // A half-built path must not look ready to the decode loop.
        Free();
        throw;
    }
}

void VideoPath::Build(const AVStream& stream, std::shared_ptr<const VideoOverlay> overlay,
                      const Settings& settings) {
    timeBase_ = stream.time_base;
    if (timeBase_.den <= 0) timeBase_.den = 1;

    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) Fail(Err::kVideoDecoderFind);
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_) Fail(Err::kVideoDecoderAlloc);
    int r = avcodec_parameters_to_context(decoder_, stream.codecpar);
    if (r < 0) Fail(Err::kVideoDecoderParams, r);
    decoder_->thread_count = kDecoderThreads;
    decoder_->thread_type = FF_THREAD_FRAME;
    if ((r = avcodec_open2(decoder_, codec, nullptr)) < 0) Fail(Err::kVideoDecoderOpen, r);
    skipper_.Setup(*stream.codecpar, stream.start_time, stream.duration, timeBase_);
    decoded_ = av_frame_alloc();
    overlayFrame_ = av_frame_alloc();
    if (!decoded_ || !overlayFrame_) Fail(Err::kVideoDecoderOpen, AVERROR(ENOMEM));

    // The overlay's buffer source is described by its first picture; without one there
    // is nothing to describe it by.
    overlay_ = std::move(overlay);
    if (!overlay_ || !overlay_->Valid()) Fail(Err::kOverlayInCreate);
    // Before the graph makes its scaler: the scaler's code path is fixed when it is made.
    if (!settings.gpu) ScalerPath::Choose();
    settings_ = settings;
    mayLeaveOut_ =
        decoder_->pix_fmt == AV_PIX_FMT_YUV420P || decoder_->pix_fmt == AV_PIX_FMT_YUVJ420P;
    // An overlay that can never show anything stays out for the whole play; otherwise the
    // first picture's second decides.
    BuildGraph(!(mayLeaveOut_ && overlay_->AllClear()));
}

void VideoPath::BuildGraph(bool withOverlay) {
    graph_.Build(*decoder_, withOverlay ? overlay_->First() : nullptr, timeBase_, settings_.gpu,
                 settings_.quality, settings_.viewWidth, settings_.viewHeight);
}

void VideoPath::Rebuild(bool withOverlay, int serial) {
    PushHeld(serial);
    BuildGraph(withOverlay);
}

void VideoPath::PushHeld(int serial) {
    for (;;) {
        AVFrame* held = av_frame_alloc();
        if (!held || !graph_.Pull(held)) {
            av_frame_free(&held);
            break;
        }
        player_.Push(held, serial);
    }
}

void VideoPath::Resize(int width, int height) {
    settings_.viewWidth = width;
    settings_.viewHeight = height;
    graph_.Resize(width, height);
}

void VideoPath::Packet(const AVPacket& packet, double rate, int serial) {
    if (!Ready()) return;
    // A picture that nothing is predicted from and that the rate drops anyway is not
    // decoded at all: at 4x that saves about a third of a lecture's decoding.
    if (skipper_.LeaveOut(packet, rate, player_.Flushed())) return;
    if (avcodec_send_packet(decoder_, &packet) < 0) return;
    skipper_.Sent(packet);
    if (avcodec_receive_frame(decoder_, decoded_) < 0) return;
    Picture(rate, serial);
}

void VideoPath::Finish(double rate, int serial) {
    if (!Ready()) return;
    if (avcodec_send_packet(decoder_, nullptr) >= 0) {
        while (avcodec_receive_frame(decoder_, decoded_) >= 0)
            Picture(rate, serial);
    }
    // A graph that was handed more pictures than it gave back gives up the rest.
    PushHeld(serial);
    avcodec_flush_buffers(decoder_);
}

void VideoPath::Picture(double rate, int serial) {
    const int64_t ts = decoded_->best_effort_timestamp != AV_NOPTS_VALUE
                           ? decoded_->best_effort_timestamp
                           : decoded_->pts;
    if (showFrom_ != INT64_MIN) {
        if (ts != AV_NOPTS_VALUE && ts < showFrom_) {
            av_frame_unref(decoded_);
            return;
        }
        showFrom_ = INT64_MIN;
    }

    const double n = skipper_.Number(*decoded_);
    // A device with a long buffer plays on for a while after the queue runs low.
    const int queued = player_.WellFed() ? INT_MAX : player_.Count();
    if (!Keep(n, rate, player_.Flushed(), queued)) {
        av_frame_unref(decoded_);
        return;
    }

    const int second = ts == AV_NOPTS_VALUE ? 0 : int(timeBase_.num * ts / timeBase_.den);
    if (second != overlaySecond_) {
        overlaySecond_ = second;
        const VideoOverlay::Place place = overlay_->At(second);
        const bool withOverlay = !(mayLeaveOut_ && overlay_->Clear(place.frame));
        if (withOverlay != graph_.Overlaid()) Rebuild(withOverlay, serial);
        av_frame_unref(overlayFrame_);
        if (av_frame_ref(overlayFrame_, overlay_->Frame(place.frame)) < 0)
            Fail(Err::kPushOverlay, AVERROR(ENOMEM));
        graph_.Place(place.x, place.y);
    }

    // The graph takes its own reference to the overlay picture, so the same one serves
    // every video picture of its second.
    if (graph_.Overlaid()) {
        overlayFrame_->pts = ts;
        graph_.PushOverlay(overlayFrame_);
    }
    graph_.PushVideo(decoded_);

    AVFrame* out = av_frame_alloc();
    if (!out) return;
    if (!graph_.Pull(out)) {
        av_frame_free(&out);
        return;
    }
    StartTrace::Note("first picture decoded");
    player_.Push(out, serial);
}

void VideoPath::Flush() {
    skipper_.Flush();
    if (decoder_) avcodec_flush_buffers(decoder_);
}
