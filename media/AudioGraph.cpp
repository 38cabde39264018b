/*
 * Runs decoded sound through a chain of FFmpeg filters that changes its tempo and volume and
 * converts it to the output's format. Begin creates the first three filters, Finish adds the other
 * two, links them all and configures the graph. Frames then go in through Push and come out
 * through Pull until PushEnd closes the input. The graph owns its filters; the member pointers
 * only borrow them.
 */
#include "media/AudioGraph.h"

#include "media/AudioFormat.h"
#include "media/EX.h"
#include "media/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

AudioGraph::~AudioGraph() {
    Free();
}

void AudioGraph::Free() {
    // Frees the filters too and sets graph_ to null, so the borrowed pointers are cleared with it
    // and a second call does nothing.
    avfilter_graph_free(&graph_);
    in_ = tempo_ = volume_ = format_ = out_ = nullptr;
}

QString AudioGraph::Number(double value) {
    // QString::number ignores the locale, so the filters get a decimal point everywhere: 1.25
    // gives "1.25" and 1.0 gives "1".
    return QString::number(value, 'g', 6);
}

QString AudioGraph::SourceText(int rate, const QString& sampleFormat, quint64 channelMask,
                               int timeBaseNum, int timeBaseDen) {
    // The mask is written in base 16 to match its 0x prefix: stereo, mask 3, gives
    // channel_layout=0x3.
    return QStringLiteral("sample_rate=%1:sample_fmt=%2:channel_layout=0x%3:time_base=%4/%5")
        .arg(rate)
        .arg(sampleFormat)
        .arg(channelMask, 0, 16)
        .arg(timeBaseNum)
        .arg(timeBaseDen);
}

QString AudioGraph::TempoText(double rate) {
    return QStringLiteral("tempo=%1").arg(Number(rate));
}

QString AudioGraph::VolumeText(double volume) {
    return QStringLiteral("volume=%1").arg(Number(volume));
}

QString AudioGraph::FormatText(int rate, const QString& sampleName, int channels) {
    // The c after the number makes it a channel count: 2 channels give channel_layouts=2c.
    return QStringLiteral("sample_rates=%1:sample_fmts=%2:channel_layouts=%3c")
        .arg(rate)
        .arg(sampleName)
        .arg(channels);
}

quint64 AudioGraph::ChannelMask(const AVCodecContext& decoder) {
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_NATIVE) return decoder.ch_layout.u.mask;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, decoder.ch_layout.nb_channels);
    // Two channels without a native layout get the stereo mask 3; a count that has no usual layout
    // gives 0.
    const quint64 mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

AVFilterContext* AudioGraph::Add(const char* filter, const char* name, const QString& args,
                                 int createCode, int initCode) {
    AVFilterContext* ctx = avfilter_graph_alloc_filter(graph_, avfilter_get_by_name(filter), name);
    if (!ctx) Fail(createCode);
    const QByteArray text = args.toLatin1();
    // The sink is added without arguments and gets a null pointer, meaning no options.
    const int r = avfilter_init_str(ctx, args.isEmpty() ? nullptr : text.constData());
    if (r < 0) Fail(initCode, r);
    return ctx;
}

void AudioGraph::Begin(const AVCodecContext& decoder, AVRational timeBase, double rate,
                       double volume) {
    // Lets Build run again on a graph that is in use or has ended.
    Free();
    graph_ = avfilter_graph_alloc();
    if (!graph_) Fail(Err::kAudioGraph);
    // Set before the first filter is added, since FFmpeg prepares its threading at that point.
    graph_->nb_threads = 1;
    const char* fmt = av_get_sample_fmt_name(decoder.sample_fmt);
    in_ = Add("abuffer", "ain",
              SourceText(decoder.sample_rate, QString::fromLatin1(fmt ? fmt : ""),
                         ChannelMask(decoder), timeBase.num, timeBase.den),
              Err::kAudioInCreate, Err::kAudioInInit);
    tempo_ = Add("atempo", "atempo", TempoText(rate), Err::kTempoCreate, Err::kTempoInit);
    volume_ = Add("volume", "avolume", VolumeText(volume), Err::kVolumeCreate, Err::kVolumeInit);
}

void AudioGraph::Finish(const AudioFormat& output) {
    format_ =
        Add("aformat", "aformat",
            FormatText(output.format.sampleRate(), output.sampleName, output.format.channelCount()),
            Err::kAudioFormatCreate, Err::kAudioFormatInit);
    out_ = Add("abuffersink", "aout", QString(), Err::kAudioOutCreate, Err::kAudioOutInit);
    int r;
    if ((r = avfilter_link(in_, 0, tempo_, 0)) < 0) Fail(Err::kLinkInTempo, r);
    if ((r = avfilter_link(tempo_, 0, volume_, 0)) < 0) Fail(Err::kLinkTempoVolume, r);
    if ((r = avfilter_link(volume_, 0, format_, 0)) < 0) Fail(Err::kLinkVolumeFormat, r);
    if ((r = avfilter_link(format_, 0, out_, 0)) < 0) Fail(Err::kLinkFormatSink, r);
    // Formats are negotiated across the finished links, so this comes after all four of them.
    if ((r = avfilter_graph_config(graph_, nullptr)) < 0) Fail(Err::kAudioGraphConfig, r);
}

void AudioGraph::SetTempo(double rate) {
    const QByteArray text = Number(rate).toLatin1();
    const int r =
        avfilter_graph_send_command(graph_, "atempo", "tempo", text.constData(), nullptr, 0, 0);
    if (r < 0) Fail(Err::kTempoCommand, r);
}

void AudioGraph::SetVolume(double volume) {
    const QByteArray text = Number(volume).toLatin1();
    // "avolume" is the name given to the filter in Begin. If the two differ, the command finds no
    // filter and fails.
    const int r =
        avfilter_graph_send_command(graph_, "avolume", "volume", text.constData(), nullptr, 0, 0);
    if (r < 0) Fail(Err::kVolumeCommand, r);
}

bool AudioGraph::Push(AVFrame* frame) {
    // KEEP_REF leaves the caller's frame intact, so AudioPath can go on using it. NO_CHECK_FORMAT
    // skips the comparison with the source's settings, so frames have to match what Begin was
    // given.
    return av_buffersrc_add_frame_flags(
               in_, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT) >= 0;
}

bool AudioGraph::PushEnd() {
    return av_buffersrc_add_frame_flags(in_, nullptr, 0) >= 0;
}

bool AudioGraph::Pull(AVFrame* frame) {
    // Needing more input and having reached the end are both negative codes, so both read as
    // false.
    return av_buffersink_get_frame(out_, frame) >= 0;
}
