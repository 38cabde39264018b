#pragma once
#include "player_ui/PictureView.h"

#include <QFrame>
#include <QImage>
#include <QPixmap>

class QPaintEvent;

// The picture panel of the video area: a course or sound item's picture, squared into the
// middle two thirds of the smaller side, over a blurred and enlarged copy of itself.
class MImage final : public QFrame, public PictureView {
    Q_OBJECT
public:
    explicit MImage(QWidget* parent = nullptr);

    void SetFolder(const QString& folder) override;
    void SetImage(const QString& name) override;

    // A blurred copy of image, the same size: three box passes each way, a close match of a
    // gaussian blur of that radius; pixels past the edges repeat the edge.
    static QImage Blurred(const QImage& image, int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString folder_; // canonical; empty when unset or missing
    QPixmap picture_;
    QPixmap blurred_; // same size as picture_
};
