/*
 * Shows a decoder's pictures on the surface chosen by the gpu flag and counts how many are
 * delivered and how many painted. Take receives each picture, notes its time and position and
 * hands it to the surface; the event filter then runs the surface's paint itself and credits it to
 * the latest delivery.
 */
#include "BenchView.h"

#include "media/Decoder.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"

#include <QEvent>
#include <QPalette>

extern "C" {
#include <libavutil/frame.h>
}

BenchView::BenchView(Decoder& decoder, double videoTimeBase, bool gpu, QWidget* parent)
    : QWidget(parent), pictures_(decoder.Pictures()),
      surface_(gpu ? static_cast<MVideo*>(new MVideoG(this)) : new MVideoC(this)),
      timeBase_(videoTimeBase) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    surface_->ShowVideo(0, 0);
    surface_->Widget()->installEventFilter(this);
    connect(&decoder, &Decoder::Started, this, [this](const QByteArray&, int w, int h) {
        startedAt_ = Clock::now();
        surface_->ShowVideo(w, h);
        surface_->SetGeometry(rect());
    });
    // Queued, so Take runs from this view's event loop whichever thread posts the picture.
    connect(&pictures_, &PictureBox::Posted, this, &BenchView::Take, Qt::QueuedConnection);
}

BenchView::~BenchView() = default;

void BenchView::Reset() {
    // The delivery count and the painted mark must return to zero together, because their
    // difference is what tells a new picture from a repaint.
    delivered_ = painted_ = paintedSeq_ = bunched_ = 0;
    deliveredPosition_ = paintedPosition_ = -1;
}

void BenchView::Take() {
    AVFrame* frame = pictures_.Take(seen_);
    if (!frame) return;
    const int64_t ts =
        frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A picture without a timestamp keeps the position of the one before.
    deliveredPosition_ = ts == AV_NOPTS_VALUE ? deliveredPosition_ : double(ts) * timeBase_;
    const Clock::time_point now = Clock::now();
    if (delivered_ > 0 && now - deliveredAt_ < std::chrono::milliseconds(5)) ++bunched_;
    deliveredAt_ = now;
    ++delivered_;
    surface_->SetFrame(frame);
}

void BenchView::resizeEvent(QResizeEvent*) {
    surface_->SetGeometry(rect());
}

bool BenchView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_->Widget() || event->type() != QEvent::Paint || inPaint_) return false;
    // Paint here rather than let the event go on, so that the picture counts as painted
    // only once the surface has drawn it.
    inPaint_ = true;
    // Called through QObject, where event is public; in QWidget it is protected.
    static_cast<QObject*>(surface_->Widget())->event(event);
    inPaint_ = false;
    // Repainting the same picture adds nothing, and two deliveries before one paint count as one
    // painted picture.
    if (delivered_ != paintedSeq_ && surface_->Frame()) {
        paintedSeq_ = delivered_;
        ++painted_;
        paintedPosition_ = deliveredPosition_;
        paintedAt_ = Clock::now();
    }
    return true;
}
