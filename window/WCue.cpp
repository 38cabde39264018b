/*
 * Lays out a cue as a time label beside a wrapping text label and reports its index when it is
 * chosen. The mouse and the keyboard end in the same Clicked signal; the row itself neither plays
 * nor highlights anything on a click. The highlight is set from outside through SetCurrent.
 */
#include "window/WCue.h"

#include "BuildProfile.h"
#include "course/WCueLine.h"
#include "player_ui/RowKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

WCue::WCue(int index, qint64 start, const QString& text, bool rightToLeft, QWidget* parent)
    : QWidget(parent), index_(index) {
    setCursor(Qt::PointingHandCursor);
    RowKeys::Mark(this);
    // The row's colour fills it when it is the current cue.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 6, 15, 6);
    row->setSpacing(10);
    time_ = new QLabel(WCueLine::TimeText(start), this);
    time_->setObjectName(QStringLiteral("time"));
    time_->setContentsMargins(0, 2, 0, 0);
    // One width for every time, so that the texts line up.
    time_->ensurePolished();
    // Measured after polishing, so that the style sheet's font counts. It is a minimum: a longer
    // time still widens its own row.
    time_->setMinimumWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("00:00")));
    row->addWidget(time_, 0, Qt::AlignTop);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("desc"));
    // Caption files come from the course: plain text, in the caption language's direction.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Without AlignAbsolute Qt mirrors left and right in a right-to-left widget, and AlignRight
    // would land on the left.
    text_->setAlignment(rightToLeft ? Qt::AlignRight | Qt::AlignAbsolute
                                    : Qt::AlignLeft | Qt::AlignAbsolute);
    // An invisible direction mark (U+200F or U+200E) set first fixes the base direction, even for
    // a right-to-left cue that begins with a Latin word.
    const QChar mark(rightToLeft ? 0x200F : 0x200E);
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text_->setText(mark + shown);
    row->addWidget(text_, 1);
}

void WCue::SetCurrent(bool on) {
    // The sheet sits on this row, so its #desc and #time rules reach these two labels and not
    // those of other rows.
    current_ = on;
    // The same highlight as the outline's current row.
    setStyleSheet(on ? QStringLiteral("WCue {background: ") +
                           QLatin1String(Profile::HighlightBackColor) +
                           QStringLiteral("} #desc {font-weight: bold} #desc, #time {color: ") +
                           QLatin1String(Profile::HighlightTextColor) + QStringLiteral("}")
                     : QString());
}

void WCue::mousePressEvent(QMouseEvent* event) {
    click_.Press(this, event);
    QWidget::mousePressEvent(event);
}

void WCue::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && click_.Release(this, event)) {
        Q_EMIT Clicked(index_);
        // The base handler would ignore the event and so pass a click already dealt with on to the
        // parent.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void WCue::keyPressEvent(QKeyEvent* event) {
    if (RowKeys::Key(this, event) == RowKeys::Ask::Activate) Q_EMIT Clicked(index_);
}
