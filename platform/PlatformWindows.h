#pragma once
#include "platform/Platform.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>

class HandleWatch;

// Windows services through Win32Services: the play/pause key as a system-wide hot key
// whose WM_HOTKEY message this filter takes from the application's native events, the
// thread's power request, and topmost placement. Windows' own now-playing controls need
// the WinRT media session, which the program does without: SetStatus does nothing here.
// The key and the placement are bound to the window's native handle; when Qt gives the
// window a new one, both are bound again to it.
class PlatformWindows final : public Platform, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit PlatformWindows(QObject* parent = nullptr);
    ~PlatformWindows() override;

    void GrabMediaKey(QWidget* window) override;
    void SetStatus(Status, const QString&) override {}
    void KeepAwake(Awake level) override;
    void SetTopmost(QWidget* window, bool on) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    // Follows the window's handle from now on (one window: the player's).
    void Watch(QWidget* window);
    // Binds the key and the placement asked for to the window's new handle.
    void Rebind(quintptr old, quintptr now);

    QPointer<HandleWatch> watch_;
    bool mediaKey_ = false; // the key was asked for
    bool topmost_ = false;  // the window was placed above all others
};
