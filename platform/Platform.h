#pragma once
#include <QObject>

class QWidget;

// The few operating-system services the player needs beyond Qt: the media play/pause
// key while the window is in the background, the desktop's "now playing" controls,
// keeping the machine awake while playing, and keeping the window above all others.
// Each is best effort; where the system offers none of them the calls do nothing.
class Platform : public QObject {
    Q_OBJECT
public:
    enum class Awake {
        Off,     // the system may idle as it likes
        System,  // keep the system running (sound plays), the screen may go dark
        Display, // keep the system and the screen on (video plays)
    };
    // What the player is doing, as the desktop shows it.
    enum class Status { Stopped, Paused, Playing };

    // The process-wide instance, owned by the application object.
    static Platform* Get();

    // Claims the system-wide play/pause key for the window and offers the window to the
    // desktop as a media player; MediaKey, PlayRequested and PauseRequested report.
    virtual void GrabMediaKey(QWidget* window) = 0;
    // Tells the desktop what plays now; the title names the current item (may be empty).
    virtual void SetStatus(Status status, const QString& title) = 0;
    virtual void KeepAwake(Awake level) = 0;
    // Places the window above all others or back among them, keeping its geometry.
    virtual void SetTopmost(QWidget* window, bool on);

Q_SIGNALS:
    // The play/pause key or the desktop's play/pause control: toggle playback.
    void MediaKey();
    // The desktop asked to play, or to pause; either may arrive in the state it asks for.
    void PlayRequested();
    void PauseRequested();

protected:
    using QObject::QObject;
};
