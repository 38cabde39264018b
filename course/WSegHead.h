#pragma once
#include "player_ui/RowClick.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class WSegment;

// A segment's heading: its name and an arrow. A left click opens or closes the segment
// unless the segment holds the current item; a drag that scrolls the outline does not.
class WSegHead final : public QWidget {
    Q_OBJECT
public:
    WSegHead(WSegment* segment, const QString& name);

    // The arrow of an open ("d") or closed ("u") segment, in the profile's arrow colour.
    void ShowArrow(bool expanded);
    void SetArrowOpacity(double opacity);
    // How many of the segment's items are done, of how many.
    void SetDone(int done, int total);

    bool collapsible = true;

    WSegment* Segment() const { return segment_; }
    QLabel* NameLabel() const { return name_; }
    QLabel* Arrow() const { return arrow_; }
    QLabel* DoneLabel() const { return done_; }
    QGraphicsOpacityEffect* ArrowEffect() const { return effect_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Right and Left open and close the segment as a click would, Enter flips it; Right on
    // an open segment goes down to its first row.
    void keyPressEvent(QKeyEvent* event) override;

private:
    RowClick click_;
    WSegment* segment_;
    QLabel* name_;
    QLabel* arrow_;
    QLabel* done_;
    QGraphicsOpacityEffect* effect_;
};
