#pragma once
#include "platform/Platform.h"

#include <QDBusConnection>

class MprisPlayer;
class MprisRoot;

// Desktop services over the session bus: the desktop's media-player protocol (MPRIS),
// under which the desktop's play/pause controls and the media keys reach the player and
// the desktop shows what plays; the settings daemon's "MediaKeys" grab for desktops that
// route the keys that way; staying awake through the freedesktop screen-saver
// inhibition. Without a session bus, or without the services on it, the calls do nothing.
class PlatformLinux final : public Platform {
    Q_OBJECT
public:
    explicit PlatformLinux(QObject* parent = nullptr);
    // On a given connection (the session bus by default).
    explicit PlatformLinux(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PlatformLinux() override;

    void GrabMediaKey(QWidget* window) override;
    void SetStatus(Status status, const QString& title) override;
    void KeepAwake(Awake level) override;

    // The bus name the player is offered under; empty until GrabMediaKey offered it.
    QString PlayerName() const { return playerName_; }

private Q_SLOTS:
    void OnMediaPlayerKeyPressed(const QString& application, const QString& key);

private:
    void OfferPlayer();
    void Sync();

    QDBusConnection bus_;
    bool wantAwake_ = false;
    bool inhibiting_ = false; // an Inhibit call is on its way
    bool held_ = false;       // an inhibition is held under cookie_
    uint cookie_ = 0;
    bool grabbed_ = false;
    QObject* mprisObject_ = nullptr; // the exported object; owns the two adaptors
    MprisRoot* mprisRoot_ = nullptr;
    MprisPlayer* mprisPlayer_ = nullptr;
    QString playerName_;
};
