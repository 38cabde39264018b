#pragma once
#include <QVector>
#include <memory>

struct AVFrame;

// What the video path lays over every picture: a list of overlay pictures and, for each
// whole second of video time, which of them goes where. The pictures are kept as
// yuva420p, the form the overlay filter blends without a converter in between, so
// pictures of different sizes and sources can follow each other in one play.
// Immutable once built; shared between the interface thread and the Decoder thread.
class VideoOverlay final {
public:
    struct Place {
        int frame = 0; // index into the pictures
        int x = 0;     // top-left corner in video pixels
        int y = 0;
    };

    // frames: at least one; the overlay takes its own references (the caller keeps its
    // frames). placement[s] is used for second s; every other second uses rest.
    VideoOverlay(const QVector<const AVFrame*>& frames, const QVector<Place>& placement,
                 Place rest = {0, 0, 0});
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    // One fully transparent picture at (0, 0) for every second: the pictures stay as
    // they are.
    static std::shared_ptr<const VideoOverlay> Transparent();

    // False when no picture could be converted (then the video cannot be set up).
    bool Valid() const { return !frames_.isEmpty(); }
    const AVFrame* First() const { return frames_.isEmpty() ? nullptr : frames_.first(); }
    // The picture and corner for second s; a place naming a picture that does not exist
    // uses the first one.
    Place At(int second) const;
    AVFrame* Frame(int index) const;
    // Whether the picture Frame(index) names is wholly transparent: laying it over a
    // frame changes nothing.
    bool Clear(int index) const;
    // Whether every picture is: then nothing is ever laid over the video.
    bool AllClear() const { return !clear_.contains(false); }

private:
    QVector<AVFrame*> frames_; // owned
    QVector<bool> clear_;      // of frames_, by index
    QVector<Place> placement_;
    Place rest_;
};
