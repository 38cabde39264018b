#include "player_ui/FocusRing.h"

#include "BuildProfile.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

void FocusRing::Follow(QWidget* widget) {
    if (widget == target_) return;
    if (target_) {
        target_->removeEventFilter(this);
        target_->update();
    }
    target_ = widget;
    if (target_) {
        target_->installEventFilter(this);
        target_->update();
    }
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_ || event->type() != QEvent::Paint || painting_)
        return QObject::eventFilter(watched, event);
    // The control paints itself first; the ring goes over it, inside its edge, where its
    // children leave the parent's pixels alone.
    painting_ = true;
    static_cast<QObject*>(target_.data())->event(event);
    painting_ = false;
    QPainter painter(target_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QLatin1String(Profile::AccentColor)), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(target_->rect()).adjusted(1, 1, -1, -1), 4, 4);
    return true;
}
