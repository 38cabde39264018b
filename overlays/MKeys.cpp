/*
 * Turns a fixed list of texts into pairs of labels once, then lays the same labels out again
 * whenever the parent's width calls for another number of columns. Open fits the overlay to the
 * parent, arranges the labels, shows it and takes the focus. From then on a key, a click or a lost
 * focus leads to Close, which hides it and emits Closed. The filter on the parent keeps size and
 * columns in step, also while the overlay is hidden.
 */
#include "overlays/MKeys.h"

#include "app/Config.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {
// Holds untranslated source texts. QT_TRANSLATE_NOOP only marks them for the translation files;
// the constructor's tr looks them up, so the marked context must stay the class name.
struct Entry {
    const char* keys;
    const char* action;
};

// Every key and mouse action of the player, as the window handles them.
const Entry entries[] = {
    {QT_TRANSLATE_NOOP("MKeys", "Space"), QT_TRANSLATE_NOOP("MKeys", "Play or pause")},
    {QT_TRANSLATE_NOOP("MKeys", "Left / Right"),
     QT_TRANSLATE_NOOP("MKeys", "Back or forward 10 seconds")},
    {QT_TRANSLATE_NOOP("MKeys", "Up / Down"), QT_TRANSLATE_NOOP("MKeys", "Volume up or down")},
    {QT_TRANSLATE_NOOP("MKeys", "[ / ]"), QT_TRANSLATE_NOOP("MKeys", "Slower or faster by 0.1x")},
    {QT_TRANSLATE_NOOP("MKeys", "Page Up / Page Down"),
     QT_TRANSLATE_NOOP("MKeys", "Previous or next chapter")},
    {QT_TRANSLATE_NOOP("MKeys", "Home"), QT_TRANSLATE_NOOP("MKeys", "Back to the start")},
    {QT_TRANSLATE_NOOP("MKeys", "N"), QT_TRANSLATE_NOOP("MKeys", "Note at this moment")},
    {QT_TRANSLATE_NOOP("MKeys", "L"), QT_TRANSLATE_NOOP("MKeys", "Loop: start, end, clear")},
    {QT_TRANSLATE_NOOP("MKeys", "Enter"), QT_TRANSLATE_NOOP("MKeys", "Full screen on or off")},
    {QT_TRANSLATE_NOOP("MKeys", "Esc"),
     QT_TRANSLATE_NOOP("MKeys", "Close what is open, or leave full screen")},
    {QT_TRANSLATE_NOOP("MKeys", "? / F1"), QT_TRANSLATE_NOOP("MKeys", "This help")},
    {QT_TRANSLATE_NOOP("MKeys", "Tab / Shift+Tab"),
     QT_TRANSLATE_NOOP("MKeys", "Next or previous control")},
    {QT_TRANSLATE_NOOP("MKeys", "Up / Down in a list"),
     QT_TRANSLATE_NOOP("MKeys", "Row above or below")},
    {QT_TRANSLATE_NOOP("MKeys", "Right / Left in a list"),
     QT_TRANSLATE_NOOP("MKeys", "Open or close a segment")},
    {QT_TRANSLATE_NOOP("MKeys", "Enter on a row or button"),
     QT_TRANSLATE_NOOP("MKeys", "Open the row, press the button")},
    {QT_TRANSLATE_NOOP("MKeys", "Menu key / Shift+F10"),
     QT_TRANSLATE_NOOP("MKeys", "The row's menu")},
    {QT_TRANSLATE_NOOP("MKeys", "Media key"), QT_TRANSLATE_NOOP("MKeys", "Play or pause")},
    {QT_TRANSLATE_NOOP("MKeys", "Double click"), QT_TRANSLATE_NOOP("MKeys", "Play or pause")},
    {QT_TRANSLATE_NOOP("MKeys", "Drag"), QT_TRANSLATE_NOOP("MKeys", "Move the window")},
    {QT_TRANSLATE_NOOP("MKeys", "Middle click"),
     QT_TRANSLATE_NOOP("MKeys", "Full screen on or off")},
    {QT_TRANSLATE_NOOP("MKeys", "Wheel"), QT_TRANSLATE_NOOP("MKeys", "Volume up or down")},
    {QT_TRANSLATE_NOOP("MKeys", "Mouse back / forward"),
     QT_TRANSLATE_NOOP("MKeys", "Back or forward 10 seconds")},
    {QT_TRANSLATE_NOOP("MKeys", "Seek bar click"), QT_TRANSLATE_NOOP("MKeys", "Go to that moment")},
};
} // namespace

// Needs a parent: the event filter goes on it at the end without a check. Texts and layout
// direction are settled here once, so a later change of language does not reach an existing
// overlay.
MKeys::MKeys(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("keys"));
    setStyleSheet(QStringLiteral("#keys {background: rgba(0, 0, 0, 0.86);}"));
    setFocusPolicy(Qt::StrongFocus);
    const Config* config = Config::Get();
    setLayoutDirection(!config || config->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addStretch();
    auto* title = new QLabel(tr("Keys and Mouse"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold"));
    column->addWidget(title);

    auto* table = new QWidget(this);
    grid_ = new QGridLayout(table);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(3);
    for (int i = 0; i < int(std::size(entries)); ++i) {
        auto* keys = new QLabel(tr(entries[i].keys), table);
        keys->setTextFormat(Qt::PlainText);
        keys->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold; color: #FFC83D"));
        auto* action = new QLabel(tr(entries[i].action), table);
        action->setTextFormat(Qt::PlainText);
        action->setStyleSheet(QStringLiteral("font-size: 12px"));
        // The order of the pairs is the reading order that Place fills in. The labels belong to
        // table, not to the grid.
        pairs_.append(qMakePair(keys, action));
    }
    // Has to follow the loop. columns_ is still 0, so this call is sure to place the labels; made
    // on an empty list, it would record the column count and a later call with the same count
    // would return early.
    Place();
    column->addWidget(table, 0, Qt::AlignHCenter);

    auto* hint = new QLabel(tr("Any key or click closes this help."), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("font-size: 11px; color: #AAA"));
    column->addWidget(hint);
    column->addStretch();

    parent->installEventFilter(this);
}

void MKeys::Place() {
    int columns = 1;
    if (parentWidget()) {
        // Both columns at their natural width, with the room around them.
        int keys = 0, actions = 0;
        for (const auto& pair : pairs_) {
            keys = std::max(keys, pair.first->sizeHint().width());
            actions = std::max(actions, pair.second->sizeHint().width());
        }
        // Two blocks of keys and actions make four grid columns with three gaps; 40 is the
        // column's left and right margins. With widths of 100 and 160 this is 520 + 42 + 40 = 602:
        // a parent 602 wide gets two blocks, one of 601 gets one.
        const int two = 2 * (keys + actions) + 3 * grid_->horizontalSpacing() + 40;
        columns = parentWidget()->width() >= two ? 2 : 1;
    }
    // Most steps of a resize end here; the grid is rebuilt only when the count changes.
    if (columns == columns_) return;
    columns_ = columns;
    // Rounds up, so that an odd last pair still has a row: 23 pairs in two blocks give 12 rows, 12
    // pairs on the left and 11 on the right.
    const int rows = (int(pairs_.size()) + columns - 1) / columns;
    // Takes the labels out of the grid without deleting them, so that no label keeps its old cell
    // when it is added again.
    for (const auto& pair : pairs_) {
        grid_->removeWidget(pair.first);
        grid_->removeWidget(pair.second);
    }
    for (int i = 0; i < pairs_.size(); ++i) {
        const int row = i % rows;
        // Fills downwards, block by block; the factor 2 leaves room for the action beside each
        // key. With 12 rows, pair 11 goes to row 11, column 0, and pair 12 to row 0, column 2.
        const int col = i / rows * 2;
        grid_->addWidget(pairs_[i].first, row, col, Qt::AlignTrailing);
        grid_->addWidget(pairs_[i].second, row, col + 1);
    }
}

int MKeys::Count() const {
    return int(std::size(entries));
}

void MKeys::Open() {
    setGeometry(parentWidget()->rect());
    Place();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

// Hiding takes the focus away, which can call focusOutEvent and so Close again; the check ends
// that nested call, and Closed is emitted once per showing. isHidden looks at the overlay's own
// state, so closing also works while the parent is hidden.
void MKeys::Close() {
    if (isHidden()) return;
    hide();
    Q_EMIT Closed();
}

// The parent already has its new size when the event arrives. The event is passed on, so the
// parent still handles its own resize.
bool MKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        Place();
    }
    return QFrame::eventFilter(watched, event);
}

// Both paths accept the event, because an ignored key would travel on to the parent and act there
// as well.
void MKeys::keyPressEvent(QKeyEvent* event) {
    // Modifiers alone are half of a key (Shift for "?"): the help stays.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        event->accept();
        return;
    default:
        break;
    }
    event->accept();
    Close();
}

void MKeys::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Close();
}

void MKeys::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    // A click on the sidebar or in another window is a click too. A focus lost to a
    // pop-up (a tool tip) is not.
    if (event->reason() != Qt::PopupFocusReason) Close();
}
