#include "media/MVideoC.h"

#include <QImage>
#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

// Pictures made for the GPU surface (vgpu changed while this surface stayed) would be read
// past their planes as RGB: they are converted instead.
MVideoC::MVideoC(QWidget* parent) : QWidget(parent), MVideo(this, {AV_PIX_FMT_RGB32}) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    lower();
}

MVideoC::~MVideoC() = default;

void MVideoC::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!frame_) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // The line size may exceed 4 x width (padding): the image steps by it, not by width.
    const QImage image(frame_->data[0], frame_->width, frame_->height, frame_->linesize[0],
                       QImage::Format_RGB32);
    p.drawImage(rect(), image);
}
