#pragma once
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class WSegment;

// A segment's heading: its name and an arrow. A left click opens or closes the segment
// unless the segment holds the current item.
class WSegHead final : public QWidget {
    Q_OBJECT
public:
    WSegHead(WSegment* segment, const QString& name);

    // The arrow of an open ("d") or closed ("u") segment, in the profile's arrow colour.
    void ShowArrow(bool expanded);
    void SetArrowOpacity(double opacity);

    bool collapsible = true;

    WSegment* Segment() const { return segment_; }
    QLabel* NameLabel() const { return name_; }
    QLabel* Arrow() const { return arrow_; }
    QGraphicsOpacityEffect* ArrowEffect() const { return effect_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WSegment* segment_;
    QLabel* name_;
    QLabel* arrow_;
    QGraphicsOpacityEffect* effect_;
};
