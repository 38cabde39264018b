/*
 * Names the program to the desktop and brings its window forward; without a window, or after its
 * deletion, Raise does nothing.
 */
#include "platform/MprisRoot.h"

#include <QCoreApplication>
#include <QWidget>

MprisRoot::MprisRoot(QObject* object) : QDBusAbstractAdaptor(object) {}

void MprisRoot::SetWindow(QWidget* window) {
    window_ = window;
}

QString MprisRoot::Identity() const {
    return QCoreApplication::applicationName();
}

void MprisRoot::Raise() {
    if (!window_) return;
    // Only for a minimized window: showNormal would also undo a maximized or full-screen state.
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}
