#pragma once
#include "media/FrameSkipper.h"
#include "media/VideoGraph.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
class Player;
class VideoOverlay;

// The pictures of one play: the H.264 decoder, thinning by rate, the overlay, and the
// graph that finishes each picture for its surface before it is queued for the Player.
// Decoder thread only.
class VideoPath final {
public:
    struct Settings {
        bool gpu = false; // vgpu: planar YUV for the OpenGL surface, no scaler
        int quality = 1;  // vquality: the scaler
        int viewWidth = 0;
        int viewHeight = 0; // target size of the software path, device pixels
    };

    // The video decoder decodes on the Decoder thread itself, with no workers of its own.
    static constexpr int kDecoderThreads = 1;

    explicit VideoPath(Player& player);
    ~VideoPath();
    VideoPath(const VideoPath&) = delete;
    VideoPath& operator=(const VideoPath&) = delete;

    // Whether the picture numbered n + 1 since the last open or seek goes on to the graph.
    // The first always does and so does the first after a flush; faster rates keep
    // pictures evenly; a queue of 3 frames or fewer means the presentation starves, and
    // pictures give way to sound.
    static bool Keep(double n, double rate, bool flushed, int queued);

    // Sets up decoder and graph for the stream. Throws EX 610-632 and 716.
    void Setup(const AVStream& stream, std::shared_ptr<const VideoOverlay> overlay,
               const Settings& settings);
    // Decodes the packet; a kept picture goes through the graph, and at most one finished
    // picture is queued, tagged with serial (of the seek it was decoded after). Throws
    // EX 710-713.
    void Packet(const AVPacket& packet, double rate, int serial);
    // At the end of the item: the pictures the decoder still holds (it keeps a few back to
    // put them in display order) go the way of the others, and the decoder starts afresh.
    // Throws EX 710-713.
    void Finish(double rate, int serial);
    // After a seek: the decoder forgets what it held, and the count starts again.
    void Flush();
    // Pictures before ts (in the stream's time base) are decoded but not shown, up to the
    // first at or after it: a precise seek. INT64_MIN shows every picture.
    void ShowFrom(int64_t ts) { showFrom_ = ts; }
    // New view size (software path only); EX 702 and 703.
    void Resize(int width, int height);

    bool Ready() const { return decoder_ != nullptr && graph_.Built(); }
    bool Software() const { return graph_.Software(); }
    // Whether the graph lays the overlay over the pictures now; it leaves it out while
    // the overlay's picture for the current second is wholly transparent.
    bool Overlaid() const { return graph_.Overlaid(); }
    int Width() const;
    int Height() const;
    AVRational TimeBase() const { return timeBase_; }
    void Free();

private:
    void Build(const AVStream& stream, std::shared_ptr<const VideoOverlay> overlay,
               const Settings& settings);
    // Builds the graph again with or without the overlay; the pictures the old graph still
    // holds are queued first, so that none is lost on the way.
    void Rebuild(bool withOverlay, int serial);
    // Hands the pictures the graph still holds to the Player.
    void PushHeld(int serial);
    void BuildGraph(bool withOverlay);
    // The picture the decoder gave (decoded_): dropped or finished and queued.
    void Picture(double rate, int serial);

    Player& player_;
    AVCodecContext* decoder_ = nullptr;
    VideoGraph graph_;
    AVFrame* decoded_ = nullptr;
    std::shared_ptr<const VideoOverlay> overlay_;
    // A reference to the overlay's picture for the current second, with the timestamp of
    // the picture it goes over (the overlay's own pictures are shared and stay unchanged).
    AVFrame* overlayFrame_ = nullptr;
    int overlaySecond_ = -1;
    Settings settings_; // of the set-up, with the view size of the last Resize
    // The decoder's pictures are in a form the overlay blends in place, without a converter
    // in front of it: only then does leaving the overlay out give the same pictures.
    bool mayLeaveOut_ = false;
    AVRational timeBase_{1, 1};
    int64_t showFrom_ = INT64_MIN;
    // Counts the pictures since the set-up or the last flush, decoded or left out.
    FrameSkipper skipper_;
};
