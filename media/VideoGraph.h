#pragma once
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

// The video filter graph of one play. The decoded picture ("vin") and the overlay picture
// ("voin") meet in "vover"; on the GPU path the result goes straight to "vout" in its
// planar YUV form, on the software path "vscale" brings it to the view size and
// "vformat" to 32-bit RGB first. Built without an overlay picture, the graph leaves
// "voin" and "vover" out and "vin" feeds the rest directly: laying a fully transparent
// picture over every frame changes no pixel but costs a copy of each frame.
// Failures are thrown as EX with the stage's code.
class VideoGraph final {
public:
    // sliceThreads: the software path's slice threads (the GPU path always runs one).
    explicit VideoGraph(int sliceThreads = SliceThreads()) : sliceThreads_(sliceThreads) {}
    VideoGraph(const VideoGraph&) = delete;
    VideoGraph& operator=(const VideoGraph&) = delete;
    ~VideoGraph();

    // Initialisation text of a buffer source.
    static QString SourceText(int width, int height, int pixelFormat, AVRational sar,
                              AVRational timeBase);
    // vquality 2 and 3 pick bilinear and nearest neighbour; anything else bicubic.
    static QString ScalerName(int quality);
    static QString ScaleText(int width, int height, int quality);
    // One slice thread a core, at most four: more threads than cores only take turns.
    static int SliceThreads();

    // overlay: the first overlay picture, which describes "voin"; null builds the graph
    // without the overlay. gpu: no scaler, 1 slice thread. view: the software path's
    // target size in device pixels. Throws EX 614-632 and 716.
    void Build(const AVCodecContext& decoder, const AVFrame* overlay, AVRational timeBase, bool gpu,
               int quality, int viewWidth, int viewHeight);

    // Moves the overlay picture's corner; EX 710 and 711. Only on a graph with the overlay.
    void Place(int x, int y);
    // New view size for the scaler (software path only); EX 702 and 703.
    void Resize(int width, int height);
    // Hands the overlay picture to "voin" (the graph takes its own reference); EX 712.
    // Only on a graph with the overlay.
    void PushOverlay(AVFrame* frame);
    // Hands the decoded picture to "vin" (the graph takes the reference); EX 713.
    void PushVideo(AVFrame* frame);
    // The next finished picture into frame; false when the graph holds none yet.
    bool Pull(AVFrame* frame);

    bool Built() const { return graph_ != nullptr; }
    bool Software() const { return scale_ != nullptr; }
    bool Overlaid() const { return over_ != nullptr; }
    void Free();

private:
    AVFilterContext* Create(const char* filter, const char* name, int code);
    void Init(AVFilterContext* ctx, const QString& args, int code);
    void Command(const char* target, const char* command, int value, int code);

    const int sliceThreads_;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* in_ = nullptr;
    AVFilterContext* overlayIn_ = nullptr;
    AVFilterContext* over_ = nullptr;
    AVFilterContext* out_ = nullptr;
    AVFilterContext* scale_ = nullptr;
    AVFilterContext* format_ = nullptr;
};
