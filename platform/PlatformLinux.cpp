/*
 * Runs media controls and sleep inhibition as D-Bus traffic that avoids waiting for the desktop's
 * services where it can. GrabMediaKey exports the MPRIS object and asks the settings daemon for
 * the keys, whose presses come back through OnMediaPlayerKeyPressed as MediaKey. KeepAwake records
 * a wish, and Sync brings the screen-saver inhibition in line with it, running again when a reply
 * arrives. The destructor withdraws the bus name and any inhibition still held.
 */
#include "platform/PlatformLinux.h"

#include "platform/MprisPlayer.h"
#include "platform/MprisRoot.h"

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
const QString mprisName = QStringLiteral("org.mpris.MediaPlayer2.orvantis");
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
} // namespace

PlatformLinux::PlatformLinux(QObject* parent)
    : PlatformLinux(QDBusConnection::sessionBus(), parent) {}

PlatformLinux::PlatformLinux(const QDBusConnection& bus, QObject* parent)
    : Platform(parent), bus_(bus) {
    // The plain QObject must exist before the two adaptors: they attach to it as children, and
    // registering it with ExportAdaptors is what puts them on the bus.
    mprisObject_ = new QObject(this);
    mprisRoot_ = new MprisRoot(mprisObject_);
    mprisPlayer_ = new MprisPlayer(mprisObject_, this, bus_);
}

PlatformLinux::~PlatformLinux() {
    // OfferPlayer sets playerName_ only once both object and name are registered, so an empty name
    // means there is nothing to withdraw.
    if (!playerName_.isEmpty() && bus_.isConnected()) {
        bus_.unregisterService(playerName_);
        bus_.unregisterObject(mprisPath);
    }
    // The bus drops a dead client's inhibitions too; release early when we can.
    if (held_ && bus_.isConnected()) {
        // NoBlock sends the message without waiting for a reply, so a slow screen saver cannot
        // hold up shutdown.
        bus_.call(QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                 screenSaverInterface, QStringLiteral("UnInhibit"))
                      << cookie_,
                  QDBus::NoBlock);
    }
}

// May be called again: the window is replaced each time, but the export and the grab happen once.
// Without a bus grabbed_ stays false.
void PlatformLinux::GrabMediaKey(QWidget* window) {
    mprisRoot_->SetWindow(window);
    if (grabbed_ || !bus_.isConnected()) return;
    grabbed_ = true;
    OfferPlayer();
    // Connected before the grab is sent, so that a press following it already has a receiver.
    bus_.connect(mediaKeysService, mediaKeysPath, mediaKeysInterface,
                 QStringLiteral("MediaPlayerKeyPressed"), this,
                 SLOT(OnMediaPlayerKeyPressed(QString, QString)));
    QDBusMessage grab = QDBusMessage::createMethodCall(
        mediaKeysService, mediaKeysPath, mediaKeysInterface, QStringLiteral("GrabMediaPlayerKeys"));
    grab << QCoreApplication::applicationName() << uint(0);
    bus_.asyncCall(grab); // no daemon: nothing ever arrives
}

void PlatformLinux::OfferPlayer() {
    // The object goes up before the name, so a client that reacts to the name's appearance finds
    // the object there.
    if (!bus_.registerObject(mprisPath, mprisObject_, QDBusConnection::ExportAdaptors)) return;
    // A second running copy takes the protocol's customary per-instance name.
    const QString instance =
        mprisName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // The first free name wins: with the plain one taken, process 4321 gets the plain name
    // followed by ".instance4321". If both fail, the object is withdrawn and playerName_ stays
    // empty.
    for (const QString& name : {mprisName, instance}) {
        if (bus_.registerService(name)) {
            playerName_ = name;
            return;
        }
    }
    bus_.unregisterObject(mprisPath);
}

void PlatformLinux::SetStatus(Status status, const QString& title) {
    mprisPlayer_->SetStatus(status, title);
}

void PlatformLinux::OnMediaPlayerKeyPressed(const QString& application, const QString& key) {
    // The signal carries the name of the application it is meant for; it must equal the name
    // passed in the grab.
    if (application != QCoreApplication::applicationName()) return;
    if (key == QLatin1String("Play") || key == QLatin1String("Pause")) Q_EMIT MediaKey();
}

void PlatformLinux::KeepAwake(Awake level) {
    // The freedesktop interface knows one kind of inhibition for both levels.
    wantAwake_ = level != Awake::Off;
    Sync();
}

void PlatformLinux::Sync() {
    // While an Inhibit is unanswered there is no cookie to release, so a change of mind is only
    // noted in wantAwake_. For example, Display followed at once by Off returns here the second
    // time; the reply then stores the cookie, and its own Sync sends UnInhibit.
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
                    // Cleared before the Sync below, which would otherwise return at once and
                    // leave a changed wish unserved.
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
