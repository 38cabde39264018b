/*
 * Shows a Decoder's pictures on one surface and steers the Decoder from the keyboard. The
 * Decoder's signals come back as the video's size, the current second and the paint count. A start
 * or a resize runs Layout, which places the surface and reports its pixel size to the Decoder.
 */
#include "VHarness.h"

#include "media/Decoder.h"
#include "media/MVideoC.h"
#include "media/MVideoG.h"

#include <QKeyEvent>
#include <QPalette>
#include <cmath>

VHarness::VHarness(Decoder& decoder, bool gpu, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    if (gpu)
        surface_ = std::make_unique<MVideoG>(this);
    else
        surface_ = std::make_unique<MVideoC>(this);
    surface_->ShowVideo(0, 0);
    surface_->Attach(&decoder.Pictures());
    connect(&decoder, &Decoder::Started, this,
            [this](const QByteArray&, int w, int h) { Started(w, h); });
    connect(&decoder.Pictures(), &PictureBox::Posted, this, [this] { Q_EMIT Painted(++paints_); });
    connect(&decoder, &Decoder::Playing, this, [this](int s, bool) {
        second_ = s;
        setWindowTitle(QStringLiteral("vharness  %1 s  x%2").arg(s).arg(rate_));
    });
    connect(&decoder, &Decoder::Error, this, [this](int code, int value, const QString&) {
        setWindowTitle(QStringLiteral("vharness  error %1-%2").arg(code).arg(value));
    });
}

// Defined here because destroying the unique_ptr needs the full MVideo type, which the header
// merely declares.
VHarness::~VHarness() = default;

void VHarness::Started(int width, int height) {
    // Without a picture size the last one stays, 1280x720 at first, so Layout does not divide by
    // zero.
    if (width > 0 && height > 0) video_ = QSize(width, height);
    surface_->ShowVideo(width, height);
    Layout();
}

void VHarness::resizeEvent(QResizeEvent*) {
    Layout();
}

void VHarness::Layout() {
    // Fit the video into the window keeping its aspect ratio, centred.
    const int W = width();
    const int H = height();
    const int vw = video_.width();
    const int vh = video_.height();
    // Both fits are computed and the one that stays inside wins. A 1000x500 window with 1280x720
    // video gives wFit 889 and hFit 563; 500 is less than 563, so the surface is 889x500 at x 55.
    const int wFit = int(std::lround(double(H) * vw / vh));
    const int hFit = int(std::lround(double(W) * vh / vw));
    const QRect rect =
        H < hFit ? QRect((W - wFit) / 2, 0, wFit, H) : QRect(0, (H - hFit) / 2, W, hFit);
    surface_->SetGeometry(rect);
    const qreal ratio = devicePixelRatioF();
    decoder_.SetViewSize(int(std::lround(rect.width() * ratio)),
                         int(std::lround(rect.height() * ratio)));
}

void VHarness::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        decoder_.SetPlaying(-1);
        break;
    case Qt::Key_Left:
        // second_ is negative before the first report (-1) and at the end (-2). qMax counts both
        // as 0, so Right then asks for second 10.
        decoder_.Seek(qMax(second_, 0) - 10, 1);
        break;
    case Qt::Key_Right:
        decoder_.Seek(qMax(second_, 0) + 10, 16);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        rate_ = qBound(0.5, rate_ + (event->key() == Qt::Key_Up ? 0.5 : -0.5), 4.0);
        decoder_.SetRate(rate_);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
