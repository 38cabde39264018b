#include "media/VideoGraph.h"

#include "media/EX.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace {
// Software scaling and conversion are the expensive part of the software path and run in
// slices; the GPU path has nothing worth splitting.
constexpr int kSoftwareThreads = 4;

[[noreturn]] void Fail(int code, int value = 0) {
    throw EX{code, value, QString()};
}
} // namespace

VideoGraph::~VideoGraph() {
    Free();
}

void VideoGraph::Free() {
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

QString VideoGraph::ScaleText(int width, int height, int quality) {
    return QStringLiteral("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
        .arg(width)
        .arg(height)
        .arg(ScalerName(quality));
}

AVFilterContext* VideoGraph::Create(const char* filter, const char* name, int code) {
    AVFilterContext* ctx = avfilter_graph_alloc_filter(graph_, avfilter_get_by_name(filter), name);
    if (!ctx) Fail(code);
    return ctx;
}

void VideoGraph::Init(AVFilterContext* ctx, const QString& args, int code) {
    const QByteArray text = args.toLatin1();
    const int r = avfilter_init_str(ctx, args.isEmpty() ? nullptr : text.constData());
    if (r < 0) Fail(code, r);
}

void VideoGraph::Build(const AVCodecContext& decoder, const AVFrame& overlay, AVRational timeBase,
                       bool gpu, int quality, int viewWidth, int viewHeight) {
    Free();
    graph_ = avfilter_graph_alloc();
    if (!graph_) Fail(614);
    // Set before the first filter is created: that is when the graph starts its workers.
    graph_->thread_type = AVFILTER_THREAD_SLICE;
    graph_->nb_threads = gpu ? 1 : kSoftwareThreads;

    in_ = Create("buffer", "vin", 615);
    Init(in_,
         SourceText(decoder.width, decoder.height, decoder.pix_fmt, decoder.sample_aspect_ratio,
                    timeBase),
         616);
    overlayIn_ = Create("buffer", "voin", 617);
    Init(overlayIn_,
         SourceText(overlay.width, overlay.height, overlay.format, overlay.sample_aspect_ratio,
                    timeBase),
         618);

    over_ = Create("overlay", "vover", 620);
    over_->nb_threads = 1;
    Init(over_, QStringLiteral("x=0:y=0:eval=init"), 620);
    int r;
    if ((r = avfilter_link(in_, 0, over_, 0)) < 0) Fail(621, r);
    if ((r = avfilter_link(overlayIn_, 0, over_, 1)) < 0) Fail(622, r);

    out_ = Create("buffersink", "vout", 623);
    Init(out_, QString(), 624);

    if (gpu) {
        if ((r = avfilter_link(over_, 0, out_, 0)) < 0) Fail(631, r);
    } else {
        scale_ = Create("scale", "vscale", 626);
        scale_->thread_type = AVFILTER_THREAD_SLICE;
        Init(scale_, ScaleText(viewWidth, viewHeight, quality), 626);
        format_ = Create("format", "vformat", 716);
        Init(format_, QStringLiteral("pix_fmts=rgb32"), 627);
        if ((r = avfilter_link(over_, 0, scale_, 0)) < 0) Fail(628, r);
        if ((r = avfilter_link(scale_, 0, format_, 0)) < 0) Fail(629, r);
        if ((r = avfilter_link(format_, 0, out_, 0)) < 0) Fail(630, r);
    }
    if ((r = avfilter_graph_config(graph_, nullptr)) < 0) Fail(632, r);
}

void VideoGraph::Command(const char* target, const char* command, int value, int code) {
    const QByteArray text = QByteArray::number(value);
    const int r =
        avfilter_graph_send_command(graph_, target, command, text.constData(), nullptr, 0, 0);
    if (r < 0) Fail(code, r);
}

void VideoGraph::Place(int x, int y) {
    Command("vover", "x", x, 710);
    Command("vover", "y", y, 711);
}

void VideoGraph::Resize(int width, int height) {
    if (!scale_) return;
    Command("vscale", "w", width, 702);
    Command("vscale", "h", height, 703);
}

void VideoGraph::PushOverlay(AVFrame* frame) {
    const int r = av_buffersrc_add_frame_flags(
        overlayIn_, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT);
    if (r < 0) Fail(712, r);
}

void VideoGraph::PushVideo(AVFrame* frame) {
    const int r = av_buffersrc_add_frame_flags(in_, frame, 0);
    if (r < 0) Fail(713, r);
}

bool VideoGraph::Pull(AVFrame* frame) {
    return av_buffersink_get_frame(out_, frame) >= 0;
}
