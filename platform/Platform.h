#pragma once
#include <QObject>

class QWidget;

// The few operating-system services the player needs beyond Qt: the media play/pause
// key while the window is in the background, keeping the machine awake while playing,
// and keeping the window above all others. Each is best effort; where the system
// offers none of them the calls do nothing.
class Platform : public QObject {
    Q_OBJECT
public:
    enum class Awake {
        Off,     // the system may idle as it likes
        System,  // keep the system running (sound plays), the screen may go dark
        Display, // keep the system and the screen on (video plays)
    };

    // The process-wide instance, owned by the application object.
    static Platform* Get();

    // Claims the system-wide play/pause key for the window; MediaKey reports presses.
    virtual void GrabMediaKey(QWidget* window) = 0;
    virtual void KeepAwake(Awake level) = 0;
    // Places the window above all others or back among them, keeping its geometry.
    virtual void SetTopmost(QWidget* window, bool on);

Q_SIGNALS:
    void MediaKey();

protected:
    using QObject::QObject;
};
