#pragma once
#include "course/CaptionIndex.h"

#include <QVector>
#include <QWidget>

class QLabel;
class WCueLine;

// Under an item's row, what the course search found in what the item says: a line per
// cue found (time and text) and, when more were found than shown, how many more. Shown
// only while a search finds something in the item.
class WCueHits final : public QWidget {
    Q_OBJECT
public:
    explicit WCueHits(QWidget* parent = nullptr);

    // Replaces the lines: hits of one item, and found, the count of all its cues found.
    void Set(const QVector<CaptionIndex::Hit>& hits, int found);
    const QVector<WCueLine*>& Lines() const { return lines_; }
    // Null while every cue found has its line.
    QLabel* MoreLabel() const { return more_; }

Q_SIGNALS:
    // The learner asked to play the item from start (ms).
    void Asked(qint64 start);

private:
    QVector<WCueLine*> lines_;
    QLabel* more_ = nullptr;
};
