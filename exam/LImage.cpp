/*
 * Stretches a picture to the label's width and fixes the height to match.
 */
#include "exam/LImage.h"

#include <QResizeEvent>

LImage::LImage(const QPixmap& picture, QWidget* parent) : QLabel(parent), natural_(picture.size()) {
    setScaledContents(true);
    setMinimumSize(1, 1);
    setPixmap(picture);
}

void LImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    const int width = event->size().width();
    if (width == 0 || natural_.width() == 0) return;
    // An 800x600 picture at width 400 gets height 300.
    setFixedHeight(int(qint64(width) * natural_.height() / natural_.width()));
}
