#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// The ring in the accent colour around the control that has the keys' focus, drawn over
// the control's own look so that every control shows it the same way, rows, buttons and
// options alike, and nothing moves when it comes or goes.
class FocusRing final : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QObject* parent = nullptr);

    // Rings widget; null takes the ring away.
    void Follow(QWidget* widget);
    QWidget* Target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
    bool painting_ = false;
};
