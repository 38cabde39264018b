#pragma once
#include <QWidget>

// A thin bar that shows a share (in permille) as the filled part of its length, from the
// start of the reading direction. Under an outline row's name, and on a course card.
class WShare final : public QWidget {
    Q_OBJECT
public:
    explicit WShare(QWidget* parent = nullptr);

    void SetPermille(int permille);
    int Permille() const { return permille_; }

    QSize sizeHint() const override { return QSize(40, kHeight); }

    static constexpr int kHeight = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int permille_ = 0;
};
