#include "platform/PlatformWindows.h"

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
}

bool PlatformWindows::nativeEventFilter(const QByteArray& eventType, void* message, long* result) {
    if (eventType != "windows_generic_MSG" || !Win32Services::IsMediaKey(message)) return false;
    if (result) *result = 0;
    Q_EMIT MediaKey();
    return true;
}
