#pragma once
#include "platform/Platform.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

// The player interface of the desktop's media-player protocol: the desktop's play, pause
// and play/pause controls reach the program as Platform's signals, and the desktop sees
// what plays now. The course decides the order of items, so next, previous, seeking and
// opening addresses are offered as no-ops that the capability flags rule out.
class MprisPlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    // object: the exported object the interface hangs on; platform: where requests go;
    // bus: where property changes are announced.
    MprisPlayer(QObject* object, Platform* platform, const QDBusConnection& bus);

    // Announces the change when status or title differ from the last ones.
    void SetStatus(Platform::Status status, const QString& title);

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    double Volume() const { return 1.0; }
    void SetVolume(double) {}
    qlonglong Position() const { return 0; }
    bool CanGoNext() const { return false; }
    bool CanGoPrevious() const { return false; }
    bool CanPlay() const { return true; }
    bool CanPause() const { return true; }
    bool CanSeek() const { return false; }
    bool CanControl() const { return true; }

public Q_SLOTS:
    void PlayPause();
    void Play();
    void Pause();
    void Stop() {}
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    Platform* platform_;
    QDBusConnection bus_;
    Platform::Status status_ = Platform::Status::Stopped;
    QString title_;
    int track_ = 0; // a new track id for every new title
};
