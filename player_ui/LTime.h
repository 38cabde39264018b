#pragma once
#include <QLabel>
#include <QString>

// "position/duration" of the playing item; a click switches the position to the time left.
class LTime final : public QLabel {
    Q_OBJECT
public:
    explicit LTime(QWidget* parent = nullptr);

    // Also picks how much of h:mm:ss the item needs.
    void SetDuration(int seconds);
    void SetValue(int seconds);
    bool Remaining() const { return remaining_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Show();

    int duration_ = 0;
    int value_ = 0;
    bool remaining_ = false;
    QString format_ = QStringLiteral("h:mm:ss");
};
