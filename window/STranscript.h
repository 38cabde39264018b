#pragma once
#include "course/Cue.h"
#include "player_ui/WPane.h"

#include <QTimer>
#include <QVector>

class QLabel;
class WCue;

// The transcript: a sidebar screen that lists the cues of the item that plays with their
// times. The cue being heard is highlighted and kept in view; a click on a cue asks to play
// from its start. An item whose captions could not be read says so here, once, as the
// list's only line.
class STranscript final : public WPane {
    Q_OBJECT
public:
    explicit STranscript(QWidget* parent = nullptr);

    // The cues of the item, in the caption language's direction.
    void SetCues(const QVector<Cue>& cues, bool rightToLeft);
    // The item's captions could not be read.
    void ShowBad();
    // Nothing to list: no item plays, or it has no captions, or they are being read.
    void ShowEmpty();
    // The cue heard now (-1: none).
    void SetCurrent(int index);
    // The rows are built a batch at a time, so that a long transcript never holds the
    // window up: Rows() grows to every cue once control has returned to the event loop.
    static constexpr int kBatch = 150;

    int Current() const { return current_; }
    const QVector<WCue*>& Rows() const { return rows_; }
    // All the cues have their rows.
    bool Complete() const { return rows_.size() == cues_.size(); }
    // The line that stands in for the list when there is nothing to list.
    QLabel* Message() const { return message_; }

Q_SIGNALS:
    void CueAsked(int index);

private:
    void ShowMessage(const QString& text);
    void BuildMore();
    void Highlight();

    QVector<Cue> cues_;
    bool rightToLeft_ = false;
    QTimer batch_;
    QWidget* list_ = nullptr;
    QVector<WCue*> rows_;
    int current_ = -1;
    QLabel* message_ = nullptr;
};
