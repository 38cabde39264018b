/*
 * Marks widgets as list rows through a dynamic property and turns key presses on them into
 * requests. Key filters with Claims, carries out Up and Down itself through Move, and hands the
 * other requests back to the caller. Move works out the row order afresh from the widgets'
 * positions on each call, so there is no row list to keep up to date.
 */
#include "player_ui/RowKeys.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace {
const char kRow[] = "orvRow";

QScrollArea* ScrollOf(const QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) return scroll;
    return nullptr;
}
} // namespace

void RowKeys::Mark(QWidget* row) {
    row->setFocusPolicy(Qt::StrongFocus);
    row->setProperty(kRow, true);
}

bool RowKeys::IsRow(const QWidget* widget) {
    return widget && widget->property(kRow).toBool();
}

bool RowKeys::MenuKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier));
}

bool RowKeys::Claims(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return MenuKey(event);
    }
}

RowKeys::Ask RowKeys::Key(QWidget* row, QKeyEvent* event) {
    if (!Claims(event)) {
        event->ignore();
        return Ask::None;
    }
    event->accept();
    // Right opens in a left-to-right list; a mirrored list opens the other way.
    const bool mirrored = row->layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Up:
        Move(row, -1);
        return Ask::None;
    case Qt::Key_Down:
        Move(row, 1);
        return Ask::None;
    case Qt::Key_Right:
        return mirrored ? Ask::Close : Ask::Open;
    case Qt::Key_Left:
        return mirrored ? Ask::Open : Ask::Close;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Ask::Activate;
    default:
        // Claims let only the listed keys and the menu keys through, so what is left here is a
        // menu key.
        return Ask::Menu;
    }
}

bool RowKeys::Move(QWidget* row, int step) {
    QScrollArea* scroll = ScrollOf(row);
    QWidget* list = scroll ? scroll->widget() : row->parentWidget();
    if (!list) return false;
    QVector<QWidget*> rows;
    for (QWidget* widget : list->findChildren<QWidget*>())
        if (IsRow(widget) && widget->isVisibleTo(list) && widget->isEnabled()) rows << widget;
    // Top to bottom as shown, whatever order the rows were made in.
    std::stable_sort(rows.begin(), rows.end(), [list](const QWidget* a, const QWidget* b) {
        // mapTo needs list to be an ancestor of both rows, which findChildren guarantees.
        return a->mapTo(list, QPoint(0, 0)).y() < b->mapTo(list, QPoint(0, 0)).y();
    });
    const int at = int(rows.indexOf(row));
    const int to = at + step;
    // A row that is hidden, disabled or unmarked is not found and gives -1. With three rows, a
    // step of 1 from the last makes 3, so the focus stays put.
    if (at < 0 || to < 0 || to >= rows.size()) return false;
    QWidget* next = rows.at(to);
    next->setFocus(Qt::OtherFocusReason);
    if (scroll) scroll->ensureWidgetVisible(next, 0, 0);
    return true;
}

QPoint RowKeys::MenuPoint(const QWidget* row) {
    const bool mirrored = row->layoutDirection() == Qt::RightToLeft;
    // In a mirrored row 200 wide the point is at x 180. The height caps y, so an 18 high row gives
    // 18, not 24.
    return row->mapToGlobal(QPoint(mirrored ? row->width() - 20 : 20, qMin(row->height(), 24)));
}
