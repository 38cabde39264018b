/*
 * Keeps the playback rate control narrow, with just the label in view, and widens it to reveal the
 * slider while the pointer is inside. Slider and label are not tied together here: Step moves the
 * slider, SetRate writes the label.
 */
#include "player_ui/WRate.h"

#include "player_ui/WSlider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int restWidth = 36;
constexpr int openWidth = 170;
} // namespace

WRate::WRate(QWidget* parent) : QWidget(parent) {
    setFixedSize(restWidth, 40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);

    slider_ = new WSlider(this);
    slider_->setRange(0, 35);
    // Position 5 stands for 0.5 + 5 * 0.1 = 1.0x, the label's first text.
    slider_->setValue(5);
    slider_->hide();
    layout->addWidget(slider_);

    label_ = new QLabel(QStringLiteral("1.0x"), this);
    label_->setObjectName(QStringLiteral("rate"));
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setFixedSize(36, 16);
    label_->setStyleSheet(
        QStringLiteral("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                       "padding: 2px 3px; font-weight: bold"));
    layout->addWidget(label_, 0, Qt::AlignRight);
}

void WRate::Step(int delta, bool relative) {
    // The slider's range bounds the result: a relative step of 3 from 34 asks for 37 and ends at
    // 35, or 4.0x.
    slider_->setValue(delta + (relative ? slider_->value() : 0));
}

void WRate::SetRate(double rate) {
    label_->setText(QString::asprintf("%01.1fx", rate));
}

void WRate::enterEvent(QEvent* event) {
    setFixedWidth(openWidth);
    slider_->show();
    QWidget::enterEvent(event);
}

void WRate::leaveEvent(QEvent* event) {
    slider_->hide();
    setFixedWidth(restWidth);
    // Let the bar lay itself out again now, not after the next paint.
    QApplication::processEvents();
    QWidget::leaveEvent(event);
}
