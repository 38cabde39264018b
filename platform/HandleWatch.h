#pragma once
#include <QObject>

class QWidget;

// Tells when a top-level window gets a new native window. Qt makes a new one when the
// window's surface changes kind (the OpenGL video surface joining a window that drew with
// raster alone) and for some flag changes; whatever the system bound to the old handle
// (a hot key, the topmost placement) stays with the old one and must be bound again.
class HandleWatch final : public QObject {
    Q_OBJECT
public:
    // Watches window, which owns the watch.
    explicit HandleWatch(QWidget* window);

    QWidget* Window() const { return window_; }
    // The window's native handle as last seen; 0 before it has one.
    quintptr Handle() const { return handle_; }

Q_SIGNALS:
    // The window has a native handle now that differs from the last one it had (0 when
    // it had none before). Sent while Qt is still making the window: act on it queued.
    void Changed(quintptr old, quintptr now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    quintptr handle_;
};
