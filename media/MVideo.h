#pragma once
#include <QMetaObject>
#include <QSize>
#include <QVector>
#include <functional>

class PictureBox;
class QRect;
class QWidget;
struct AVFrame;

// A surface of the video area that shows the pictures the engine leaves in its PictureBox.
// It owns its reference to the picture it shows and frees it when the next one comes or
// when it is destroyed.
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
    // Shows the pictures posted to box from now on, starting with the one it holds; null
    // detaches. A surface built while an item plays thus shows the current picture.
    void Attach(PictureBox* box);

    // shown runs with the time (in microseconds of the media) of each picture the surface
    // takes, as it takes it: what follows the picture on screen follows exactly this one.
    void OnShown(std::function<void(qint64)> shown) { shown_ = std::move(shown); }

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
    void TakeLatest();

    PictureBox* box_ = nullptr;
    quint64 seen_ = 0; // number of the last picture taken from box_
    QMetaObject::Connection posted_;
    QWidget* widget_;
    const QVector<int> formats_;
    QSize video_;
    std::function<void(qint64)> shown_;
};
