#include "player_ui/WGain.h"

#include "player_ui/AButton.h"
#include "player_ui/BButton.h"
#include "player_ui/SVGIconEngine.h"
#include "player_ui/WSlider.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>

namespace {
constexpr int restWidth = 42;
constexpr int openWidth = 170;
constexpr int unmutedLevel = 50;
} // namespace

WGain::WGain(QWidget* parent) : QWidget(parent) {
    setFixedSize(restWidth, restWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mute_ = new BButton(QStringLiteral("volume"), tr("Mute/Unmute"), 24, 42, 42, 14, this);
    layout->addWidget(mute_);

    slider_ = new WSlider(this);
    slider_->setRange(0, 100);
    slider_->setValue(unmutedLevel);
    slider_->setFixedHeight(28);
    slider_->hide();
    layout->addWidget(slider_, 0, Qt::AlignTop);

    QFile file(QStringLiteral(":/img/volume.svg"));
    if (file.open(QIODevice::ReadOnly)) svg_ = QString::fromUtf8(file.readAll());

    connect(mute_, &QPushButton::clicked, this, [this] {
        // Unmuting always comes back to the middle, not to the level before.
        slider_->setValue(slider_->value() <= 0 ? unmutedLevel : 0);
    });
    connect(slider_, &QSlider::valueChanged, this, &WGain::ShowLevel);
    ShowLevel(slider_->value());
}

void WGain::Step(int delta, bool relative) {
    slider_->setValue(delta + (relative ? slider_->value() : 0));
}

void WGain::enterEvent(QEvent* event) {
    setFixedWidth(openWidth);
    slider_->show();
    QWidget::enterEvent(event);
}

void WGain::leaveEvent(QEvent* event) {
    slider_->hide();
    setFixedWidth(restWidth);
    // Let the bar lay itself out again now, not after the next paint.
    QApplication::processEvents();
    QWidget::leaveEvent(event);
}

void WGain::ShowLevel(int level) {
    if (svg_.isEmpty()) return;
    // The first wave fades in over 0-50, the second over 50-100.
    const auto opacity = [](double value) {
        return QStringLiteral("opacity: %1;").arg(QString::number(value, 'g', 6));
    };
    iconSvg_ = svg_;
    iconSvg_.replace(QLatin1String("opacity: 1;"), opacity(level / 50.0));
    iconSvg_.replace(QLatin1String("opacity: 0;"), opacity((level - 50) / 50.0));
    mute_->setIcon(QIcon(new SVGIconEngine(iconSvg_)));
    // The mute button is said by the level it mutes.
    AButton::Renamed(mute_);
}
