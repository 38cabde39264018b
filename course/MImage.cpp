#include "course/MImage.h"

#include "course/CourseHtml.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QVector>
#include <algorithm>

namespace {
// One box pass over n pixels of in, step apart, into the n pixels of out; reads past either
// end repeat the end pixel. Premultiplied pixels, so colour and alpha blur alike.
void BoxPass(const QRgb* in, int step, QRgb* out, int n, int r) {
    const int span = 2 * r + 1;
    auto at = [&](int i) { return in[qBound(0, i, n - 1) * step]; };
    int a = 0, red = 0, green = 0, blue = 0;
    for (int i = -r; i <= r; ++i) {
        const QRgb p = at(i);
        a += qAlpha(p), red += qRed(p), green += qGreen(p), blue += qBlue(p);
    }
    for (int i = 0; i < n; ++i) {
        out[i] = qRgba((red + r) / span, (green + r) / span, (blue + r) / span, (a + r) / span);
        const QRgb add = at(i + r + 1);
        const QRgb drop = at(i - r);
        a += qAlpha(add) - qAlpha(drop);
        red += qRed(add) - qRed(drop);
        green += qGreen(add) - qGreen(drop);
        blue += qBlue(add) - qBlue(drop);
    }
}
} // namespace

MImage::MImage(QWidget* parent) : QFrame(parent) {}

void MImage::SetFolder(const QString& folder) {
    folder_ = QFileInfo(folder).canonicalFilePath();
}

void MImage::SetImage(const QString& name) {
    picture_ = QPixmap();
    blurred_ = QPixmap();
    if (name.isEmpty() || folder_.isEmpty()) {
        hide();
        return;
    }
    // Names come from the course document: one that leads out of the image folder, by an
    // absolute path, ".." or a symbolic link, is as good as missing. The labels' rule, and
    // no absolute name at all.
    const QString path =
        QDir::isAbsolutePath(name) ? QString() : CourseHtml::Picture(folder_, name);
    if (path.isEmpty()) {
        hide();
        return;
    }
    const QImage picture(path);
    if (picture.width() <= 0) {
        hide();
        return;
    }
    picture_ = QPixmap::fromImage(picture);
    blurred_ = QPixmap::fromImage(Blurred(picture, 60));
    show();
    update();
}

QImage MImage::Blurred(const QImage& image, int radius) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = result.width();
    const int h = result.height();
    if (w <= 0 || h <= 0 || radius <= 0) return result;
    // Three passes of a box of half-width r blur like a gaussian of variance r(r + 1); the
    // radius is read as twice the deviation, so r is half the radius.
    const int r = qMax(1, radius / 2);
    QVector<QRgb> line(qMax(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
            BoxPass(row, 1, line.data(), w, r);
            std::copy(line.cbegin(), line.cbegin() + w, row);
        }
        auto* first = reinterpret_cast<QRgb*>(result.bits());
        const int stride = result.bytesPerLine() / int(sizeof(QRgb));
        for (int x = 0; x < w; ++x) {
            BoxPass(first + x, stride, line.data(), h, r);
            for (int y = 0; y < h; ++y)
                first[x + y * stride] = line[y];
        }
    }
    return result;
}

void MImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Plain nearest-pixel drawing: the panel is redrawn at every resize of the video area.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int w = width();
    const int h = height();

    const int large = qMax(w, h);
    const int m = large / 60;
    painter.setOpacity(0.8);
    painter.drawPixmap(QRect((w - large) / 2 - m, (h - large) / 2, large + m, large + 2 * m),
                       blurred_);

    const int small = qMin(w, h);
    const int side = small - small / 3;
    painter.setOpacity(1);
    painter.drawPixmap(QRect((w - side) / 2, (h - side) / 2, side, side), picture_);
}
