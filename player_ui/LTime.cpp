/*
 * Formats a playing item's clock text. SetDuration picks one format from the length, and Show
 * applies it to both halves, so they keep the same shape while the position runs. Each setter and
 * each click ends in Show.
 */
#include "player_ui/LTime.h"

#include <QTime>
#include <algorithm>

LTime::LTime(QWidget* parent) : QLabel(QStringLiteral("00:00:00"), parent) {
    setFixedSize(110, 18);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setStyleSheet(QStringLiteral("font-size: 14px"));
}

void LTime::SetDuration(int seconds) {
    duration_ = seconds;
    // The bounds are exclusive: 59 gives "59", 600 gives "10:00" and 3600 gives "1:00:00".
    if (seconds < 60)
        format_ = QStringLiteral("ss");
    else if (seconds < 600)
        format_ = QStringLiteral("m:ss");
    else if (seconds < 3600)
        format_ = QStringLiteral("mm:ss");
    else
        format_ = QStringLiteral("h:mm:ss");
    Show();
}

void LTime::SetValue(int seconds) {
    value_ = seconds;
    Show();
}

void LTime::mouseReleaseEvent(QMouseEvent* event) {
    remaining_ = !remaining_;
    Show();
    QLabel::mouseReleaseEvent(event);
}

void LTime::Show() {
    const auto clock = [this](int seconds) {
        return QTime(0, 0).addSecs(std::max(seconds, 0)).toString(format_);
    };
    // With a duration of 600 and a value of 45, the time left is 555 seconds, shown as
    // "-09:15/10:00". A value past the duration counts as zero left.
    const QString position =
        remaining_ ? QLatin1Char('-') + clock(duration_ - value_) : clock(value_);
    setText(position + QLatin1Char('/') + clock(duration_));
}
