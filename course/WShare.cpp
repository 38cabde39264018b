#include "course/WShare.h"

#include "BuildProfile.h"

#include <QPainter>

WShare::WShare(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("share"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a click on it is a click on the row
}

void WShare::SetPermille(int permille) {
    permille = qBound(0, permille, 1000);
    if (permille == permille_) return;
    permille_ = permille;
    update();
}

void WShare::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The track stays faint, so that rows not begun do not shout.
    painter.fillRect(rect(), QColor(255, 255, 255, 38));
    const int filled = width() * permille_ / 1000;
    if (filled <= 0) return;
    const QRect part = isRightToLeft() ? QRect(width() - filled, 0, filled, height())
                                       : QRect(0, 0, filled, height());
    painter.fillRect(part, QColor(QLatin1String(Profile::AccentColor)));
}
