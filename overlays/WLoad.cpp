#include "overlays/WLoad.h"

#include <QFont>
#include <QLayout>
#include <QPainter>
#include <QPen>
#include <QVariantAnimation>
#include <QtMath>

WLoad::WLoad(QWidget* parent, int diameter, int lineWidth, int textSize, const QColor& color)
    : QWidget(parent), diameter_(diameter), lineWidth_(lineWidth), textSize_(textSize),
      color_(color), animation_(new QVariantAnimation(this)) {
    // Room for the pen on both sides of the ring, plus a pixel of antialiasing.
    setFixedSize(diameter + lineWidth + 2, diameter + lineWidth + 2);
    // The ring draws over whatever lies behind it, also when grabbed on its own.
    setAttribute(Qt::WA_NoSystemBackground);
    setVisible(false);

    animation_->setStartValue(0.0);
    animation_->setEndValue(2.0);
    animation_->setDuration(2000);
    animation_->setLoopCount(-1);
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        value_ = value.toDouble();
        update();
    });
}

void WLoad::SetProgress(double progress) {
    progress_ = progress;
    if (progress >= 1) {
        Stop();
        return;
    }
    if (animation_->state() != QAbstractAnimation::Running) animation_->start();
    // A parent that lays out its children places the ring itself.
    QWidget* owner = parentWidget();
    if (owner && !(owner->layout() && owner->layout()->indexOf(this) >= 0))
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    show();
    update();
}

void WLoad::Stop() {
    animation_->stop();
    hide();
}

bool WLoad::Animating() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void WLoad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, lineWidth_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRectF square((width() - diameter_) / 2.0, (height() - diameter_) / 2.0, diameter_,
                        diameter_);

    // The first half of a cycle opens the arc from 45° to 315°, the second closes it
    // again while it turns faster; the whole drawing drifts with the running time.
    const double v = value_;
    const double turn = v <= 1 ? 225 * v : 225 + 495 * (v - 1);
    const double span = v <= 1 ? 270 * v + 45 : 315 - 270 * (v - 1);
    const int elapsed = animation_->currentTime(); // across all loops
    painter.drawArc(square, -(elapsed / 2) - int(16 * turn), int(-16 * span));

    if (progress_ > 0 && textSize_ > 0) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(textSize_);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#FFF")));
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("%1%").arg(qRound(progress_ * 100)));
    }
}
