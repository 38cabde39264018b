#pragma once
#include <QWidget>

class QLabel;
class WSlider;

// The playback rate control: a label with the rate and a slider (0-35, that is 0.5x to
// 4.0x in steps of 0.1x) that opens while the pointer is over the control. The label's
// object name is "rate".
class WRate final : public QWidget {
    Q_OBJECT
public:
    explicit WRate(QWidget* parent = nullptr);

    WSlider* Slider() const { return slider_; }
    QLabel* Label() const { return label_; }
    // Sets the position to delta, or moves it by delta when relative (keys and wheel).
    void Step(int delta, bool relative);
    // Shows the rate factor, e.g. 1.5 as "1.5x".
    void SetRate(double rate);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WSlider* slider_;
    QLabel* label_;
};
