/*
 * Keeps the SVG as UTF-8 bytes and parses it again on each paint; pixmap goes through paint too,
 * so both give the same drawing.
 */
#include "player_ui/SVGIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

SVGIconEngine::SVGIconEngine(const QString& svg) : svg_(svg.toUtf8()) {}

void SVGIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    QSvgRenderer renderer(svg_);
    renderer.render(painter, rect);
}

QPixmap SVGIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, which would show through wherever the SVG paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, image.rect(), mode, state);
    painter.end();
    return QPixmap::fromImage(image);
}

QIconEngine* SVGIconEngine::clone() const {
    return new SVGIconEngine(QString::fromUtf8(svg_));
}
