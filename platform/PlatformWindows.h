#pragma once
#include "platform/Platform.h"

#include <QAbstractNativeEventFilter>

// Windows services through Win32Services: the play/pause key as a system-wide hot key
// whose WM_HOTKEY message this filter takes from the application's native events, the
// thread's power request, and topmost placement. Windows' own now-playing controls need
// the WinRT media session, which the program does without: SetStatus does nothing here.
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
};
