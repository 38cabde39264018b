#include "platform/PlatformWindows.h"

#include "platform/HandleWatch.h"
#include "platform/Win32Services.h"

#include <QCoreApplication>
#include <QWidget>

PlatformWindows::PlatformWindows(QObject* parent) : Platform(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PlatformWindows::~PlatformWindows() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void PlatformWindows::GrabMediaKey(QWidget* window) {
    // Another program may hold the key; the window then never hears it.
    Win32Services::GrabMediaKey(reinterpret_cast<void*>(window->winId()));
    mediaKey_ = true;
    Watch(window);
}

void PlatformWindows::KeepAwake(Awake level) {
    switch (level) {
    case Awake::Display:
        Win32Services::KeepAwake(Win32Services::Awake::Display);
        break;
    case Awake::System:
        Win32Services::KeepAwake(Win32Services::Awake::System);
        break;
    case Awake::Off:
        Win32Services::KeepAwake(Win32Services::Awake::Off);
        break;
    }
}

void PlatformWindows::SetTopmost(QWidget* window, bool on) {
    // The native call changes only the placement: the window is not hidden and shown
    // again and keeps its handle, to which the hot key is bound.
    Win32Services::SetTopmost(reinterpret_cast<void*>(window->winId()), on);
    topmost_ = on;
    Watch(window);
}

void PlatformWindows::Watch(QWidget* window) {
    if (watch_ && watch_->Window() == window) return;
    delete watch_;
    watch_ = new HandleWatch(window);
    // Queued: the new native window is still being made when its handle is announced,
    // and Qt places and shows it afterwards.
    connect(watch_, &HandleWatch::Changed, this, &PlatformWindows::Rebind, Qt::QueuedConnection);
}

void PlatformWindows::Rebind(quintptr old, quintptr now) {
    // The handle may have changed again meanwhile: bind to the window's handle as it is.
    if (!watch_ || watch_->Handle() != now) return;
    void* window = reinterpret_cast<void*>(now);
    if (mediaKey_) {
        // Windows frees a destroyed window's hot keys; an old window still alive would
        // keep the key from the new one.
        if (old != 0) Win32Services::ReleaseMediaKey(reinterpret_cast<void*>(old));
        Win32Services::GrabMediaKey(window);
    }
    if (topmost_) Win32Services::SetTopmost(window, true);
}

bool PlatformWindows::nativeEventFilter(const QByteArray& eventType, void* message, long* result) {
    if (eventType != "windows_generic_MSG" || !Win32Services::IsMediaKey(message)) return false;
    if (result) *result = 0;
    Q_EMIT MediaKey();
    return true;
}
