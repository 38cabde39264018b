/*
 * Chooses the system's implementation at compile time, creates it on first use and supplies the
 * shared way of keeping a window on top.
 */
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#if defined(Q_OS_LINUX)
#include "platform/PlatformLinux.h"
#elif defined(Q_OS_WIN)
#include "platform/PlatformWindows.h"
#else
namespace {
// Does nothing: for systems without any of the services.
class PlatformNone final : public Platform {
public:
    using Platform::Platform;
    void GrabMediaKey(QWidget*) override {}
    void SetStatus(Status, const QString&) override {}
    void KeepAwake(Awake) override {}
};
} // namespace
#endif

// The application object must exist first, as it becomes the owner. When it deletes the instance,
// the QPointer turns null instead of dangling.
Platform* Platform::Get() {
    static QPointer<Platform> instance;
    if (!instance) {
#if defined(Q_OS_LINUX)
        instance = new PlatformLinux(QCoreApplication::instance());
#elif defined(Q_OS_WIN)
        instance = new PlatformWindows(QCoreApplication::instance());
#else
        instance = new PlatformNone(QCoreApplication::instance());
#endif
    }
    return instance;
}

void Platform::SetTopmost(QWidget* window, bool on) {
    // Changing the flags hides the window; show it again where and as it was.
    const QRect geometry = window->geometry();
    // Read before the flag is changed, as isVisible would be false afterwards; a window that was
    // hidden stays hidden.
    const Qt::WindowStates state = window->windowState();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    window->setWindowState(state);
    if (visible) window->show();
}
