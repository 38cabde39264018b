#pragma once
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The spinning ring: an arc that grows and shrinks while it turns, with the percentage
// of the work done in its middle once there is any. Hidden until a progress is set; a
// progress of 1 or more ends the work and hides it again.
class WLoad final : public QWidget {
    Q_OBJECT
public:
    WLoad(QWidget* parent, int diameter, int lineWidth, int textSize, const QColor& color);

    // Below 1: animate, centre and show. 1 or more: as Stop.
    void SetProgress(double progress);
    // Stops the animation and hides the ring.
    void Stop();

    double Progress() const { return progress_; }
    bool Animating() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int diameter_;
    const int lineWidth_;
    const int textSize_;
    const QColor color_;
    double progress_ = 0;
    double value_ = 0; // the animation's value, 0…2 per cycle
    QVariantAnimation* animation_;
};
