/*
 * Moves pictures from a PictureBox onto a widget. Each post queues TakeLatest, which passes what
 * the box returns to SetFrame; that converts it if needed, replaces the picture held, asks for a
 * repaint and reports the timestamp. The surface owns each frame from the moment SetFrame receives
 * it.
 */
#include "media/MVideo.h"

#include "media/PictureBox.h"
#include "media/TraceTimes.h"

#include <QRect>
#include <QWidget>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

MVideo::MVideo(QWidget* self, const QVector<int>& formats) : widget_(self), formats_(formats) {}

MVideo::~MVideo() {
    QObject::disconnect(posted_);
    av_frame_free(&frame_);
}

void MVideo::Attach(PictureBox* box) {
    QObject::disconnect(posted_);
    box_ = box;
    // The number belongs to the previous box and means nothing in the new one.
    seen_ = 0;
    if (!box_) return;
    // Queued whoever posts: the picture is taken on this surface's thread, and a burst of
    // posts costs one picture, the newest.
    posted_ = QObject::connect(
        box_, &PictureBox::Posted, widget_, [this] { TakeLatest(); }, Qt::QueuedConnection);
    TakeLatest();
}

void MVideo::TakeLatest() {
    // A call queued before a detach can still run after it, so box_ may be null here.
    if (AVFrame* frame = box_ ? box_->Take(seen_) : nullptr) SetFrame(frame);
}

void MVideo::SetGeometry(const QRect& rect) {
    widget_->setGeometry(rect);
}

void MVideo::ShowVideo(int width, int height) {
    if (width == 0) {
        widget_->hide();
        return;
    }
    // The last item's picture must not show under the new one.
    av_frame_free(&frame_);
    video_ = QSize(width, height);
    widget_->show();
    widget_->update();
}

void MVideo::SetFrame(AVFrame* frame) {
    if (!frame_ && frame) TraceTimes::Mark("surface takes its first picture");
    av_frame_free(&frame_);
    frame_ = frame ? Drawable(frame) : nullptr;
    widget_->update();
    if (frame_ && shown_ && frame_->pts != AV_NOPTS_VALUE) shown_(frame_->pts);
}

AVFrame* MVideo::Drawable(AVFrame* frame) const {
    if (formats_.contains(frame->format)) return frame;
    // formats_ must not be empty, as first() needs an element.
    const int pixelFormat = formats_.first();
    AVFrame* out = av_frame_alloc();
    SwsContext* sws = nullptr;
    bool ok = out && frame->width > 0 && frame->height > 0;
    if (ok) {
        out->format = pixelFormat;
        out->width = frame->width;
        out->height = frame->height;
        // A new frame starts at AV_NOPTS_VALUE; without this copy SetFrame would not run shown_
        // for converted pictures.
        out->pts = frame->pts;
        sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                             frame->width, frame->height, AVPixelFormat(pixelFormat), SWS_POINT,
                             nullptr, nullptr, nullptr);
        ok = sws && av_frame_get_buffer(out, 0) >= 0 &&
             sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out->data,
                       out->linesize) == frame->height;
    }
    // Success and failure both end here: the free functions accept null, and the source frame is
    // released either way.
    sws_freeContext(sws);
    av_frame_free(&frame);
    if (!ok) av_frame_free(&out);
    return out;
}
