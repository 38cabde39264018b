#pragma once
#include "platform/Platform.h"

#include <QDBusConnection>

class QDBusPendingCallWatcher;

// Desktop services over the session bus: the media keys through the settings daemon's
// "MediaKeys" interface, staying awake through the freedesktop screen-saver inhibition.
// Without a session bus, or without the services on it, the calls do nothing.
class PlatformLinux final : public Platform {
    Q_OBJECT
public:
    explicit PlatformLinux(QObject* parent = nullptr);
    ~PlatformLinux() override;

    void GrabMediaKey(QWidget* window) override;
    void SetStatus(Status status, const QString& title) override;
    void KeepAwake(Awake level) override;

private Q_SLOTS:
    void OnMediaPlayerKeyPressed(const QString& application, const QString& key);

private:
    void Sync();

    QDBusConnection bus_;
    bool wantAwake_ = false;
    bool inhibiting_ = false; // an Inhibit call is on its way
    bool held_ = false;       // an inhibition is held under cookie_
    uint cookie_ = 0;
    bool grabbed_ = false;
};
