/*
 * Shows a one-line text that gives way when space is short: it is cut with "…" and the whole text
 * moves to a tool tip. Shown() does the cutting for the current width, and both painting and the
 * tool tip depend on whether its result differs from the text.
 */
#include "player_ui/LTitle.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

LTitle::LTitle(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QSize LTitle::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("Wm…"));
    // A plain label asks for room for its text; the lower bound here lets a layout squeeze it down
    // to a few letters, while a shorter text keeps its own width.
    return QSize(qMin(whole.width(), few + contentsMargins().left() + contentsMargins().right()),
                 whole.height());
}

QString LTitle::Shown() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

bool LTitle::Elided() const {
    return Shown() != text();
}

bool LTitle::event(QEvent* event) {
    // A tool tip set on the label explicitly wins and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (Elided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void LTitle::paintEvent(QPaintEvent* event) {
    if (!Elided()) return QLabel::paintEvent(event);
    // As the label draws a plain text, in the direction of its script, with the end cut
    // to "…".
    const QString shown = Shown();
    // Taken from the text, not the widget, so a right-to-left title is aligned from its own side.
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        int(QStyle::visualAlignment(direction, alignment())) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m), flags, palette(),
                          isEnabled(), shown, foregroundRole());
}
