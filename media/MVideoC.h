#pragma once
#include "media/MVideo.h"

#include <QWidget>

// The software surface: the graph delivers 32-bit RGB pictures already at the surface's
// size in device pixels, so painting is a plain image draw without smoothing.
class MVideoC final : public QWidget, public MVideo {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MVideoC)

public:
    explicit MVideoC(QWidget* parent = nullptr);
    ~MVideoC() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
