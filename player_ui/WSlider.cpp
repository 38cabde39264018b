#include "player_ui/WSlider.h"

#include "BuildProfile.h"
#include "player_ui/SClickable.h"

#include <QColor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace {
const QColor trackColour(QStringLiteral("#555"));
const QColor downloadedColour(QStringLiteral("#CCC"));
} // namespace

WSlider::WSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::NoFocus);
    setStyle(SClickable::Shared());
}

void WSlider::SetDownloaded(int seconds) {
    downloaded_ = maximum() != 0 ? double(seconds) / maximum() : 0.0;
    update();
}

void WSlider::SetChapters(const Chapters& chapters) {
    chapters_ = chapters;
    update();
}

bool WSlider::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip || chapters_.isEmpty()) return QSlider::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // A blank tip first, so that a tip left from another place never lingers.
    QToolTip::showText(help->globalPos(), QStringLiteral(" "), this);
    // max(maximum, 1): an item may list chapters while its duration is still 0.
    const double range = std::max(maximum(), 1);
    const Chapter* under = nullptr;
    for (const Chapter& chapter : chapters_) {
        if (qRound((width() - 1) * chapter.start / range) <= help->pos().x()) under = &chapter;
    }
    if (under) QToolTip::showText(help->globalPos(), under->name, this);
    return true;
}

void WSlider::mousePressEvent(QMouseEvent* event) {
    if (event->x() < width() * downloaded_)
        QSlider::mousePressEvent(event);
    else
        event->accept(); // nothing to seek to there yet
}

void WSlider::mouseMoveEvent(QMouseEvent* event) {
    const double limit = width() * downloaded_;
    if (event->localPos().x() <= limit) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    QMouseEvent clamped(event->type(), QPointF(limit, event->localPos().y()), event->screenPos(),
                        event->button(), event->buttons(), event->modifiers());
    QSlider::mouseMoveEvent(&clamped);
    event->setAccepted(clamped.isAccepted());
}

void WSlider::wheelEvent(QWheelEvent* event) {
    const int before = value();
    QSlider::wheelEvent(event);
    if (value() != before) Q_EMIT Wheeled(value());
}

void WSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int row = height() / 2 - 1;
    const int downloadedEnd = qRound(w * downloaded_);
    const double unit = double(w) / std::max(maximum(), 1);
    const int playedEnd = qRound(value() * unit);
    const QColor playedColour{QLatin1String(Profile::AccentColor)};

    // Columns from..to, both included: track, then the downloaded part, then the played part.
    auto segment = [&](int from, int to) {
        auto fill = [&](int end, const QColor& colour) {
            if (end >= from) painter.fillRect(from, row, end - from + 1, 2, colour);
        };
        fill(to, trackColour);
        fill(std::min(to, downloadedEnd - 1), downloadedColour);
        fill(std::min(to, playedEnd - 1), playedColour);
    };
    int from = 0;
    for (const Chapter& chapter : chapters_) {
        // The two columns before a chapter's first one stay empty: that is the mark.
        const int start = qRound(chapter.start * unit);
        segment(from, start - 2);
        from = start + 1;
    }
    segment(from, w - 1);

    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
