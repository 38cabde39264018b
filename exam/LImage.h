#pragma once
#include <QLabel>

// A question's picture: as wide as the label, as tall as the picture's proportions ask.
class LImage final : public QLabel {
    Q_OBJECT
public:
    explicit LImage(const QPixmap& picture, QWidget* parent = nullptr);

    QSize sizeHint() const override { return natural_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize natural_;
};
