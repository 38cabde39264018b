/*
 * Carries playback state out to the desktop and its requests back in. SetStatus stores status and
 * title, which the property getters read, and announces what changed in one signal. The incoming
 * calls only emit Platform's signals; the stored status waits for the next SetStatus.
 */
#include "platform/MprisPlayer.h"

#include <QDBusMessage>

MprisPlayer::MprisPlayer(QObject* object, Platform* platform, const QDBusConnection& bus)
    : QDBusAbstractAdaptor(object), platform_(platform), bus_(bus) {}

// The values are stored before the connection is checked, so the properties are current even when
// nothing can be sent.
void MprisPlayer::SetStatus(Platform::Status status, const QString& title) {
    QVariantMap changed;
    if (status != status_) {
        status_ = status;
        changed.insert(QStringLiteral("PlaybackStatus"), PlaybackStatus());
    }
    if (title != title_) {
        title_ = title;
        // Counted up before Metadata builds the path from it. An empty title counts too: "A", ""
        // and "B" give track 1, the no-track path and track 3.
        ++track_;
        changed.insert(QStringLiteral("Metadata"), Metadata());
    }
    if (changed.isEmpty() || !bus_.isConnected()) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of properties without a
    // value; the last list is empty because the new values are sent along.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_.send(signal);
}

QString MprisPlayer::PlaybackStatus() const {
    switch (status_) {
    case Platform::Status::Playing:
        return QStringLiteral("Playing");
    case Platform::Status::Paused:
        return QStringLiteral("Paused");
    case Platform::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayer::Metadata() const {
    QVariantMap metadata;
    if (title_.isEmpty()) {
        // The protocol's own path for "no track".
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(
                            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return metadata;
    }
    metadata.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/orvantis/track/%1").arg(track_))));
    metadata.insert(QStringLiteral("xesam:title"), title_);
    return metadata;
}

void MprisPlayer::PlayPause() {
    Q_EMIT platform_->MediaKey();
}

void MprisPlayer::Play() {
    Q_EMIT platform_->PlayRequested();
}

void MprisPlayer::Pause() {
    Q_EMIT platform_->PauseRequested();
}
