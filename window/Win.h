#pragma once
#include "media/MediaItem.h"
#include "player_ui/ShownItem.h"

#include <QBasicTimer>
#include <QDir>
#include <QFrame>
#include <QPoint>

class Decoder;
class QGridLayout;
class QNetworkAccessManager;
class QSizeGrip;
class QSqlError;
class WMain;

// The program's one top-level window: frameless, it draws its own chrome. It holds the
// video area and the sidebar, turns keys, mouse buttons, the wheel and the system's media
// key into player commands, keeps the sidebar beside or below the video, asks the system
// to stay awake while something plays, and on closing stops the item and stores the rate
// and volume.
class Win final : public QFrame {
    Q_OBJECT
public:
    // Builds and shows the window.
    Win();
    ~Win() override;

    // Reports a failed database statement with a dialog whose only way out resets the
    // database. False, and nothing shown, when the error is no error.
    bool DbError(const QSqlError& error);

    // 1 play, 0 pause, -1 toggle. The new playing state.
    bool Play(int command);
    // Places the sidebar beside the video when the window is wider than 650 pixels, below
    // it otherwise.
    void Arrange();
    void ToggleSidebar();
    void Seek(int second);
    void Volume(int value);
    void Rate(int position);
    void Support();

    // Plays a media item; shown is what the video area and foot bar show of it.
    void PlayMedia(const MediaItem& media, const ShownItem& shown);
    // Stops the current item and stores its position. keepView: leave the video area as it
    // is; final: the window is closing (the engine's thread ends).
    void Stop(bool keepView, bool final);
    // Tells the engine and the video area the course's storage folder.
    void SetCourse(const QString& folder, const QString& downloadBase, const QString& picture);

    bool Playing() const { return playing_; }
    bool Narrow() const { return narrow_ == 1; }
    int CurrentSecond() const { return second_; }
    WMain* Main() const { return main_; }
    QWidget* Side() const { return side_; }
    Decoder* Engine() const { return decoder_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WireControls();
    void OnPlaying(int second, bool seeked);
    void OnError(int type, int value, const QString& text);
    void ShowSidebar();
    void UpdateAwake();
    void SetTopmost(bool on);
    void StepSeek(int seconds, int mode);
    void ViewSize();
    void PlayFromEnvironment();

    bool topmost_ = false;
    bool dragging_ = false;
    bool playing_ = false;
    bool hasMedia_ = false; // an item was handed to the engine and not stopped
    int second_ = 0;
    int narrow_ = -1;
    bool closing_ = false;  // the last stop ended a play whose file is still closing
    QPoint anchor_;
    QBasicTimer tick_;
    QDir folder_;       // the course's storage folder
    QByteArray lid_;    // the open course's enrolment and course identifiers
    QByteArray cid_;

    MediaItem media_;  // the last item handed to the engine (kept for Retry)
    ShownItem shown_;  // what is shown of it

    QNetworkAccessManager* net_ = nullptr; // every request to the course server
    Decoder* decoder_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QSizeGrip* grip_ = nullptr;
    WMain* main_ = nullptr;
    QWidget* side_ = nullptr;
};
