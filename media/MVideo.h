#pragma once
#include <QSize>
#include <QVector>

class QRect;
class QWidget;
struct AVFrame;

// A surface of the video area that shows the pictures of the Decoder's Paint. It owns the
// last frame handed to it and frees it when the next one comes or when it is destroyed.
// Its widget starts below its siblings, so that the overlays of the video area stay on
// top. Interface thread only.
class MVideo {
public:
    virtual ~MVideo() = 0;
    MVideo(const MVideo&) = delete;
    MVideo& operator=(const MVideo&) = delete;

    // Moves and resizes the surface.
    virtual void SetGeometry(const QRect& rect);
    // width 0 hides the surface; otherwise it shows, without a picture until the next
    // frame, for a video of width x height.
    virtual void ShowVideo(int width, int height);
    // Takes the frame (the previous one is freed) and repaints.
    virtual void SetFrame(AVFrame* frame);

    QWidget* Widget() const { return widget_; }
    const AVFrame* Frame() const { return frame_; }
    QSize VideoSize() const { return video_; }

protected:
    // self: the surface's own widget (the derived object). formats: the pixel formats it
    // draws; frames in any other are converted to the first.
    MVideo(QWidget* self, const QVector<int>& formats);

    AVFrame* frame_ = nullptr; // owned

private:
    // frame in a format this surface draws: frame itself, or a converted copy (frame is
    // freed). Null when it cannot be converted.
    AVFrame* Drawable(AVFrame* frame) const;

    QWidget* widget_;
    const QVector<int> formats_;
    QSize video_;
};
