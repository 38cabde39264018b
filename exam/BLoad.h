#pragma once
#include <QFrame>

class QLabel;
class WLoad;

// A button-like frame: its text and a small working indicator beside it. While busy a
// click does nothing, so a pending request is not sent twice.
class BLoad final : public QFrame {
    Q_OBJECT
public:
    BLoad(const QString& text, QWidget* parent = nullptr);

    QString Text() const;
    WLoad* Indicator() const { return indicator_; }

    bool busy = false;

Q_SIGNALS:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Enter press it as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label_;
    WLoad* indicator_;
};
