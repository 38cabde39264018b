#pragma once
#include "player_ui/RowClick.h"

#include <QWidget>

class QLabel;

// One line of what is said that the course search found under an item's row: the cue's
// time and its text (plain, on one line, elided). A click asks to play the item from
// the cue's start.
class WCueLine final : public QWidget {
    Q_OBJECT
public:
    WCueLine(qint64 start, const QString& text, QWidget* parent = nullptr);

    qint64 Start() const { return start_; }
    QLabel* TimeLabel() const { return time_; }
    QLabel* TextLabel() const { return text_; }
    // "m:ss", or "h:mm:ss" from an hour on.
    static QString TimeText(qint64 ms);

Q_SIGNALS:
    void Asked(qint64 start);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A row of its list for the keys: Up and Down step, Enter plays as a click does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    const qint64 start_;
    const QString full_;
    QLabel* time_;
    QLabel* text_;
    RowClick click_;
};
