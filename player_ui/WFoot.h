#pragma once
#include "player_ui/ShownItem.h"

#include <QFrame>

class BButton;
class LTime;
class QLabel;
class WCaption;
class WGain;
class WRate;
class WSlider;

// The bar over the bottom of the video area while a media item is open: time, title and
// chapter, the seek bar, play/pause, volume, rate and the sidebar button. It emits nothing
// of its own; the main window connects to the controls' signals.
class WFoot final : public QFrame {
    Q_OBJECT
public:
    explicit WFoot(QWidget* parent = nullptr);

    // A new item has started: range, chapters, title and time format; position 0.
    void SetMedia(const ShownItem& item);
    // The playing second: moves the seek bar (never as a seek) and the time, and shows the
    // chapter it lies in.
    void SetPosition(int seconds);
    void SetDownloaded(int seconds);
    void SetPlaying(bool playing);

    WSlider* SeekBar() const { return seek_; }
    BButton* PlayButton() const { return play_; }
    BButton* SideButton() const { return side_; }
    // Pauses and asks for a note at the current second.
    BButton* NoteButton() const { return note_; }
    WCaption* Captions() const { return captions_; }
    WGain* Gain() const { return gain_; }
    WRate* Rate() const { return rate_; }
    LTime* Time() const { return time_; }
    QLabel* Title() const { return title_; }
    QLabel* ChapterLabel() const { return chapter_; }

private:
    QString Elided(QLabel* label, const QString& text) const;

    bool dragging_ = false; // the seek bar's handle is held down
    Chapters chapters_;
    int currentChapter_ = -1; // index into chapters_ of the chapter shown, -1 for none
    LTime* time_;
    QLabel* title_;
    QLabel* chapter_;
    WSlider* seek_;
    BButton* play_;
    WGain* gain_;
    WRate* rate_;
    BButton* side_;
    BButton* note_;
    WCaption* captions_;
};
