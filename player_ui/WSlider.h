#pragma once
#include "player_ui/Chapter.h"

#include <QSlider>

// The horizontal slider of seek, volume and rate: a thin groove that shows the downloaded
// part and the played part, with a small gap where each chapter begins. The handle never
// moves into the part that is not downloaded yet.
class WSlider final : public QSlider {
    Q_OBJECT
public:
    explicit WSlider(QWidget* parent = nullptr);

    // Seconds of the range that are on disk; a range of 0 counts as nothing downloaded.
    void SetDownloaded(int seconds);
    double Downloaded() const { return downloaded_; }
    void SetChapters(const Chapters& chapters);

Q_SIGNALS:
    // The wheel changed the value (after valueChanged). A drag ends with sliderReleased;
    // the wheel's steps have no such end.
    void Wheeled(int value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double downloaded_ = 1.0; // fraction of the range, 0-1
    Chapters chapters_;
};
