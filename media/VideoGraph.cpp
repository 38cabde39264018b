/*
 * Builds and feeds a libavfilter graph that takes decoded pictures through an optional overlay
 * and, on the software path, through scaling and conversion to rgb32. Build has to come first;
 * then PushVideo and PushOverlay feed the sources and Pull collects finished pictures from the
 * sink. The filter pointers belong to graph_, and a null one tells Place, Resize and PushOverlay
 * that their stage is not in this graph. Setup, command and push failures go to Fail with a code
 * naming the step.
 */
#include "media/VideoGraph.h"

#include "media/EX.h"
#include "media/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/cpu.h>
#include <libavutil/frame.h>
}

#include <algorithm>

namespace {
// Software scaling and conversion are the expensive part of the software path and run in
// slices, at most this many; the GPU path has nothing worth splitting.
constexpr int kMostSliceThreads = 4;

} // namespace

int VideoGraph::SliceThreads() {
    return std::clamp(av_cpu_count(), 1, kMostSliceThreads);
}

VideoGraph::~VideoGraph() {
    Free();
}

void VideoGraph::Free() {
    // Frees the filters along with the graph, so the pointers below would dangle if they were
    // kept.
    avfilter_graph_free(&graph_);
    in_ = overlayIn_ = over_ = out_ = scale_ = format_ = nullptr;
}

QString VideoGraph::SourceText(int width, int height, int pixelFormat, AVRational sar,
                               AVRational timeBase) {
    return QStringLiteral("width=%1:height=%2:pix_fmt=%3:sar=%4/%5:time_base=%6/%7")
        .arg(width)
        .arg(height)
        .arg(pixelFormat)
        .arg(sar.num)
        .arg(sar.den)
        .arg(timeBase.num)
        .arg(timeBase.den);
}

// Any quality other than 2 or 3 gives bicubic.
QString VideoGraph::ScalerName(int quality) {
    switch (quality) {
    case 2:
        return QStringLiteral("bilinear");
    case 3:
        return QStringLiteral("neighbor");
    default:
        return QStringLiteral("bicubic");
    }
}

// The size is a box to fit into with the aspect ratio kept: a 1920x1080 picture in a 1280x1000
// view becomes 1280x720.
QString VideoGraph::ScaleText(int width, int height, int quality) {
    return QStringLiteral("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
        .arg(width)
        .arg(height)
        .arg(ScalerName(quality));
}

// The graph owns the new filter. The name matters beyond this call: Command finds its target by
// it.
AVFilterContext* VideoGraph::Create(const char* filter, const char* name, int code) {
    AVFilterContext* ctx = avfilter_graph_alloc_filter(graph_, avfilter_get_by_name(filter), name);
    if (!ctx) Fail(code);
    return ctx;
}

void VideoGraph::Init(AVFilterContext* ctx, const QString& args, int code) {
    const QByteArray text = args.toLatin1();
    // The sink has no options, and its empty text is passed as null.
    const int r = avfilter_init_str(ctx, args.isEmpty() ? nullptr : text.constData());
    if (r < 0) Fail(code, r);
}

void VideoGraph::Build(const AVCodecContext& decoder, const AVFrame* overlay, AVRational timeBase,
                       bool gpu, int quality, int viewWidth, int viewHeight) {
    // Building again drops the old graph first, along with any pictures still inside it.
    Free();
    graph_ = avfilter_graph_alloc();
    if (!graph_) Fail(Err::kVideoGraph);
    // Set before the first filter is created: that is when the graph starts its workers.
    graph_->thread_type = AVFILTER_THREAD_SLICE;
    graph_->nb_threads = gpu ? 1 : sliceThreads_;

    in_ = Create("buffer", "vin", Err::kVideoInCreate);
    Init(in_,
         SourceText(decoder.width, decoder.height, decoder.pix_fmt, decoder.sample_aspect_ratio,
                    timeBase),
         Err::kVideoInInit);
    int r;
    // What the rest of the graph takes its pictures from.
    AVFilterContext* last = in_;
    // Without an overlay its two filters are left out altogether, and adding one later takes
    // another Build.
    if (overlay) {
        overlayIn_ = Create("buffer", "voin", Err::kOverlayInCreate);
        Init(overlayIn_,
             SourceText(overlay->width, overlay->height, overlay->format,
                        overlay->sample_aspect_ratio, timeBase),
             Err::kOverlayInInit);

        over_ = Create("overlay", "vover", Err::kOverlayInit);
        // Keeps the overlay filter itself from being split into slices, whatever the graph's
        // thread count.
        over_->nb_threads = 1;
        // With eval=init the position is worked out at setup and again when a command arrives, not
        // for every picture; Place moves the overlay by such commands.
        Init(over_, QStringLiteral("x=0:y=0:eval=init"), Err::kOverlayInit);
        // The overlay filter's input 0 is the picture underneath, input 1 the one laid on top.
        if ((r = avfilter_link(in_, 0, over_, 0)) < 0) Fail(Err::kLinkInOverlay, r);
        if ((r = avfilter_link(overlayIn_, 0, over_, 1)) < 0) Fail(Err::kLinkOverlayIn, r);
        last = over_;
    }

    out_ = Create("buffersink", "vout", Err::kVideoOutCreate);
    Init(out_, QString(), Err::kVideoOutInit);

    // On the GPU path pictures reach the sink unscaled and unconverted. scale_ stays null there,
    // so Resize does nothing.
    if (gpu) {
        if ((r = avfilter_link(last, 0, out_, 0)) < 0) Fail(Err::kLinkOverlayOut, r);
    } else {
        scale_ = Create("scale", "vscale", Err::kScaleInit);
        scale_->thread_type = AVFILTER_THREAD_SLICE;
        Init(scale_, ScaleText(viewWidth, viewHeight, quality), Err::kScaleInit);
        format_ = Create("format", "vformat", Err::kFormatCreate);
        Init(format_, QStringLiteral("pix_fmts=rgb32"), Err::kFormatInit);
        if ((r = avfilter_link(last, 0, scale_, 0)) < 0) Fail(Err::kLinkOverlayScale, r);
        if ((r = avfilter_link(scale_, 0, format_, 0)) < 0) Fail(Err::kLinkScaleFormat, r);
        if ((r = avfilter_link(format_, 0, out_, 0)) < 0) Fail(Err::kLinkFormatOut, r);
    }
    // Checks the links and settles the formats between filters, so every filter has to be created
    // and linked by now.
    if ((r = avfilter_graph_config(graph_, nullptr)) < 0) Fail(Err::kVideoGraphConfig, r);
}

void VideoGraph::Command(const char* target, const char* command, int value, int code) {
    const QByteArray text = QByteArray::number(value);
    const int r =
        avfilter_graph_send_command(graph_, target, command, text.constData(), nullptr, 0, 0);
    if (r < 0) Fail(code, r);
}

// The offsets are in pixels of the video picture, as the overlay is applied before any scaling.
void VideoGraph::Place(int x, int y) {
    if (!over_) return;
    Command("vover", "x", x, Err::kOverlayX);
    Command("vover", "y", y, Err::kOverlayY);
}

void VideoGraph::Resize(int width, int height) {
    if (!scale_) return;
    Command("vscale", "w", width, Err::kScaleWidth);
    Command("vscale", "h", height, Err::kScaleHeight);
}

void VideoGraph::PushOverlay(AVFrame* frame) {
    if (!overlayIn_) return;
    // KEEP_REF leaves the caller's frame intact, so the same overlay can be pushed again.
    // NO_CHECK_FORMAT skips the comparison with the source's settings, so the frame must have the
    // size and format of the overlay given to Build.
    const int r = av_buffersrc_add_frame_flags(
        overlayIn_, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT);
    if (r < 0) Fail(Err::kPushOverlay, r);
}

void VideoGraph::PushVideo(AVFrame* frame) {
    // Without KEEP_REF the graph takes over a reference-counted frame's buffers and leaves the
    // frame empty on success.
    const int r = av_buffersrc_add_frame_flags(in_, frame, 0);
    if (r < 0) Fail(Err::kPushVideo, r);
}

bool VideoGraph::Pull(AVFrame* frame) {
    // False covers every negative result alike: more input needed, end of stream or an error.
    return av_buffersink_get_frame(out_, frame) >= 0;
}
