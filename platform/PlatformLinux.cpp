#include "platform/PlatformLinux.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString mediaKeysService = QStringLiteral("org.gnome.SettingsDaemon.MediaKeys");
const QString mediaKeysPath = QStringLiteral("/org/gnome/SettingsDaemon/MediaKeys");
const QString mediaKeysInterface = QStringLiteral("org.gnome.SettingsDaemon.MediaKeys");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

PlatformLinux::PlatformLinux(QObject* parent)
    : Platform(parent), bus_(QDBusConnection::sessionBus()) {}

PlatformLinux::~PlatformLinux() {
    // The bus drops a dead client's inhibitions too; release early when we can.
    if (held_ && bus_.isConnected()) {
        bus_.call(QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                 screenSaverInterface, QStringLiteral("UnInhibit"))
                      << cookie_,
                  QDBus::NoBlock);
    }
}

void PlatformLinux::GrabMediaKey(QWidget*) {
    if (grabbed_ || !bus_.isConnected()) return;
    grabbed_ = true;
    bus_.connect(mediaKeysService, mediaKeysPath, mediaKeysInterface,
                 QStringLiteral("MediaPlayerKeyPressed"), this,
                 SLOT(OnMediaPlayerKeyPressed(QString, QString)));
    QDBusMessage grab = QDBusMessage::createMethodCall(
        mediaKeysService, mediaKeysPath, mediaKeysInterface, QStringLiteral("GrabMediaPlayerKeys"));
    grab << QCoreApplication::applicationName() << uint(0);
    bus_.asyncCall(grab); // no daemon: nothing ever arrives
}

void PlatformLinux::SetStatus(Status, const QString&) {}

void PlatformLinux::OnMediaPlayerKeyPressed(const QString& application, const QString& key) {
    if (application != QCoreApplication::applicationName()) return;
    if (key == QLatin1String("Play") || key == QLatin1String("Pause")) Q_EMIT MediaKey();
}

void PlatformLinux::KeepAwake(Awake level) {
    // The freedesktop interface knows one kind of inhibition for both levels.
    wantAwake_ = level != Awake::Off;
    Sync();
}

void PlatformLinux::Sync() {
    if (!bus_.isConnected() || inhibiting_) return;
    if (wantAwake_ && !held_) {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(
            screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("Inhibit"));
        inhibit << QCoreApplication::applicationName() << QStringLiteral("Playing a course");
        inhibiting_ = true;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    call->deleteLater();
                    inhibiting_ = false;
                    const QDBusPendingReply<uint> reply = *call;
                    if (reply.isError()) {
                        // No screen saver on the bus: nothing to hold, try again on the
                        // next request.
                        wantAwake_ = false;
                        return;
                    }
                    held_ = true;
                    cookie_ = reply.value();
                    Sync(); // the wish may have changed meanwhile
                });
    } else if (!wantAwake_ && held_) {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(
            screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("UnInhibit"));
        uninhibit << cookie_;
        bus_.asyncCall(uninhibit);
        held_ = false;
    }
}
