#pragma once
#include <QPoint>

class QKeyEvent;
class QWidget;

// The keys of a row of a sidebar list (an outline row, a segment heading, a course card):
// Up and Down move the focus to the row above or below in the same list, Right and Left
// (mirrored in a right-to-left list) open and close, Enter opens the row, and the menu key
// or Shift+F10 shows its menu. Every other key is left to the window: Space, Page Up and
// the rest still drive the play from a row.
class RowKeys final {
public:
    enum class Ask { None, Open, Close, Activate, Menu };

    // Makes widget a row: reached by Tab and a click, and found by Move.
    static void Mark(QWidget* row);
    static bool IsRow(const QWidget* widget);
    // Whether the row keeps key to itself (see above) rather than leaving it to the window.
    static bool Claims(const QKeyEvent* event);
    // The menu key, or Shift+F10.
    static bool MenuKey(const QKeyEvent* event);

    // What the key asks of the row. Up and Down are carried out here; the event is accepted
    // for every key the row claims, ignored for the others.
    static Ask Key(QWidget* row, QKeyEvent* event);
    // Gives the focus to the visible row step rows below (negative: above) row in its list,
    // scrolled into view. False when there is none.
    static bool Move(QWidget* row, int step);
    // Where a menu opened by a key shows: at the row's start, just below its top.
    static QPoint MenuPoint(const QWidget* row);
};
