#include "course/WCueLine.h"

#include "course/Outline.h"
#include "course/WContent.h"
#include "player_ui/RowKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <climits>

WCueLine::WCueLine(qint64 start, const QString& text, QWidget* parent)
    : QWidget(parent), start_(start), full_(text), time_(new QLabel(this)),
      text_(new QLabel(this)) {
    setObjectName(QStringLiteral("cue"));
    setCursor(Qt::PointingHandCursor);
    RowKeys::Mark(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    time_->setObjectName(QStringLiteral("cuetime"));
    // The time reads left to right in either direction of the interface.
    time_->setText(QChar(0x2066) + TimeText(start) + QChar(0x2069));
    layout->addWidget(time_);
    // What is said comes from the course: plain text, never markup.
    text_->setObjectName(QStringLiteral("cuetext"));
    text_->setTextFormat(Qt::PlainText);
    text_->setToolTip(full_);
    text_->setMinimumWidth(0);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(text_, 1);
    Elide();
}

QString WCueLine::TimeText(qint64 ms) {
    // As the rows show durations, but a cue at the very start still has a time.
    const int seconds = int(qBound<qint64>(0, ms / 1000, INT_MAX));
    return seconds > 0 ? Outline::DurationText(seconds) : QStringLiteral("0:00");
}

void WCueLine::Elide() {
    // The interface's direction mark leads, as on the rows, so the line sits under its row
    // whatever the cue's language; its words keep their own order.
    const QString shown =
        text_->fontMetrics().elidedText(full_, Qt::ElideRight, qMax(20, text_->width()));
    text_->setText(WContent::DirectionMark() + shown);
}

void WCueLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Elide();
}

void WCueLine::mousePressEvent(QMouseEvent* event) {
    click_.Press(this, event);
    QWidget::mousePressEvent(event);
}

void WCueLine::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.Release(this, event))
        Q_EMIT Asked(start_);
    else if (event->button() != Qt::LeftButton)
        event->ignore(); // the window's: the mouse's side buttons step the play
}

void WCueLine::keyPressEvent(QKeyEvent* event) {
    if (RowKeys::Key(this, event) == RowKeys::Ask::Activate) Q_EMIT Asked(start_);
}
