#pragma once
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;
class AudioFormat;

// The audio filter graph of one play: ain -> atempo -> avolume -> aformat -> aout. Rate
// and volume change at run time through the filters' commands, so a change is heard
// without rebuilding the graph. Failures are thrown as EX with the stage's code.
class AudioGraph final {
public:
    AudioGraph() = default;
    AudioGraph(const AudioGraph&) = delete;
    AudioGraph& operator=(const AudioGraph&) = delete;
    ~AudioGraph();

    // Rates and volumes in the filters' texts: 6 significant digits, shortest form.
    static QString Number(double value);
    static QString SourceText(int rate, const QString& sampleFormat, quint64 channelMask,
                              int timeBaseNum, int timeBaseDen);
    static QString TempoText(double rate);
    static QString VolumeText(double volume);
    static QString FormatText(int rate, const QString& sampleName, int channels);
    // The decoder's channel mask; a decoder without a native layout gets the usual one
    // for its channel count.
    static quint64 ChannelMask(const AVCodecContext& decoder);

    // Builds the graph for the decoder's sound. chooseOutput runs between the volume and
    // the format filter, as the output's format is only needed there.
    template <typename Choose>
    void Build(const AVCodecContext& decoder, AVRational timeBase, double rate, double volume,
               Choose chooseOutput) {
        Begin(decoder, timeBase, rate, volume);
        Finish(chooseOutput());
    }

    // Run-time changes; EX 704 and 705 when the filter refuses the value.
    void SetTempo(double rate);
    void SetVolume(double volume);

    // Hands a frame to "ain"; the graph takes its own reference. False when refused.
    bool Push(AVFrame* frame);
    // The next converted frame from "aout" into frame; false when none is ready.
    bool Pull(AVFrame* frame);
    // Tells "ain" that no more frames come, so that the filters give up what they hold
    // (the tempo filter keeps back up to a window of sound); Pull then takes it. The graph
    // takes nothing more afterwards: it is built again for more.
    bool PushEnd();

    void Free();
    bool Built() const { return graph_ != nullptr; }

private:
    void Begin(const AVCodecContext& decoder, AVRational timeBase, double rate, double volume);
    void Finish(const AudioFormat& output);
    AVFilterContext* Add(const char* filter, const char* name, const QString& args, int createCode,
                         int initCode);

    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* in_ = nullptr;
    AVFilterContext* tempo_ = nullptr;
    AVFilterContext* volume_ = nullptr;
    AVFilterContext* format_ = nullptr;
    AVFilterContext* out_ = nullptr;
};
