#pragma once
#include "player_ui/RowClick.h"

#include <QWidget>

class QLabel;

// One cue of the transcript: its start time and its text, plain text, in the caption's
// own direction. A click on it asks to play from its start.
class WCue final : public QWidget {
    Q_OBJECT
public:
    WCue(int index, qint64 start, const QString& text, bool rightToLeft, QWidget* parent = nullptr);

    void SetCurrent(bool on);
    bool IsCurrent() const { return current_; }
    int Index() const { return index_; }
    QLabel* TimeLabel() const { return time_; }
    QLabel* TextLabel() const { return text_; }

Q_SIGNALS:
    void Clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A row of its list for the keys: Up and Down step, Enter plays as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    const int index_;
    bool current_ = false;
    RowClick click_;
    QLabel* time_;
    QLabel* text_;
};
