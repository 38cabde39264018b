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
#include <cstdlib>

namespace {
const QColor trackColour(QStringLiteral("#555"));
const QColor downloadedColour(QStringLiteral("#CCC"));
const QColor markColour(QStringLiteral("#FFC83D"));
const QColor loopColour(255, 200, 61, 110);
constexpr int kMarkReach = 4; // pixels either side of a mark that show its tool tip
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

void WSlider::SetMarks(const QVector<Mark>& marks) {
    marks_ = marks;
    update();
}

void WSlider::SetLoop(int start, int end) {
    loopStart_ = start;
    loopEnd_ = start < 0 ? -1 : end;
    update();
}

int WSlider::ColumnOf(int second) const {
    return qRound(double(width()) * second / std::max(maximum(), 1));
}

const WSlider::Mark* WSlider::MarkAt(int x) const {
    const Mark* nearest = nullptr;
    int best = kMarkReach + 1;
    for (const Mark& mark : marks_) {
        const int distance = std::abs(ColumnOf(mark.second) - x);
        if (distance < best) {
            best = distance;
            nearest = &mark;
        }
    }
    return nearest;
}

bool WSlider::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QSlider::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const Mark* mark = MarkAt(help->pos().x())) {
        // A note is the learner's plain text: escaped inside rich text, so that markup in
        // it shows as written and never as formatting.
        const QString text = mark->text.trimmed().isEmpty() ? tr("Bookmark") : mark->text;
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("<p style='white-space:pre-wrap'>") +
                               text.toHtmlEscaped() + QStringLiteral("</p>"),
                           this);
        return true;
    }
    if (chapters_.isEmpty()) return QSlider::event(event);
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

    // The looped stretch lies behind the groove, to the end of its last second.
    if (loopStart_ >= 0) {
        const int from = ColumnOf(loopStart_);
        const int to = loopEnd_ >= 0 ? std::max(ColumnOf(loopEnd_ + 1), from + 2) : from + 2;
        painter.fillRect(from, row - 3, to - from, 8, loopColour);
    }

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

    // Each note: a short tick rising above the groove.
    for (const Mark& mark : marks_)
        painter.fillRect(std::clamp(ColumnOf(mark.second) - 1, 0, w - 3), row - 7, 3, 6,
                         markColour);

    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
