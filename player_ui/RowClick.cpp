/*
 * Pairs a left press with the next left release by comparing the row's screen position at both
 * moments; that release uses up the stored press.
 */
#include "player_ui/RowClick.h"

#include <QMouseEvent>
#include <QWidget>
#include <utility>

void RowClick::Press(const QWidget* row, const QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    at_ = row->mapToGlobal(QPoint(0, 0));
}

bool RowClick::Release(const QWidget* row, const QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false)) return false;
    return row->rect().contains(event->pos()) && row->mapToGlobal(QPoint(0, 0)) == at_;
}
