#pragma once
#include <QString>
#include <QWidget>

class BButton;
class WSlider;

// The volume control: a mute button whose waves follow the level, and a slider (0-100)
// that opens while the pointer is over the control.
class WGain final : public QWidget {
    Q_OBJECT
public:
    explicit WGain(QWidget* parent = nullptr);

    WSlider* Slider() const { return slider_; }
    BButton* MuteButton() const { return mute_; }
    // Sets the level to delta, or moves it by delta when relative (keys and wheel).
    void Step(int delta, bool relative);
    // The SVG text of the icon the mute button shows now.
    QString IconSvg() const { return iconSvg_; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowLevel(int level);

    BButton* mute_;
    WSlider* slider_;
    QString svg_; // ":/img/volume.svg" as read, with the waves at opacity 1 and 0
    QString iconSvg_;
};
