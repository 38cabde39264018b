#include "platform/HandleWatch.h"

#include <QEvent>
#include <QWidget>

HandleWatch::HandleWatch(QWidget* window)
    : QObject(window), window_(window), handle_(window->internalWinId()) {
    window->installEventFilter(this);
}

bool HandleWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WinIdChange) {
        // A destroyed native window reports 0 first; the old handle is kept until the
        // new one comes, so that what was bound to it can be let go.
        const quintptr now = window_->internalWinId();
        if (now != 0 && now != handle_) {
            const quintptr old = handle_;
            handle_ = now;
            Q_EMIT Changed(old, now);
        }
    }
    return QObject::eventFilter(watched, event);
}
