#pragma once
#include <QDBusAbstractAdaptor>
#include <QPointer>
#include <QStringList>

class QWidget;

// The root interface of the desktop's media-player protocol: who we are and how to bring
// the player window forward. The program decides itself when to quit, so the desktop
// may not close it.
class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // object: the exported object the interface hangs on.
    explicit MprisRoot(QObject* object);

    // The window Raise brings forward.
    void SetWindow(QWidget* window);

    QString Identity() const;
    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit() {}

private:
    QPointer<QWidget> window_;
};
