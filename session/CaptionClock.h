#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The time that captions follow, in milliseconds of the media. A video item follows the
// picture the surface shows (its own time, not the whole second the engine reports), so a
// caption changes with the picture it belongs to, through seeks, pauses and every rate. A
// sound item has no pictures: it follows the engine's whole seconds and runs on between
// them at the play's rate while the sound plays. Interface thread only.
class CaptionClock final : public QObject {
    Q_OBJECT
public:
    explicit CaptionClock(QObject* parent = nullptr);

    // A new item: sound (no pictures) or video; the time is unknown until it is told.
    void Start(bool sound);
    // The video surface shows a picture of this time.
    void Picture(qint64 ms);
    // The engine reports this whole second of the play.
    void Second(int second);
    // The play was paused or resumed.
    void SetPlaying(bool playing);
    // The play's rate factor, 0.5 to 4.0.
    void SetRate(double rate);

    // -1 until the play says where it is.
    qint64 Now() const;

Q_SIGNALS:
    void Time(qint64 ms);

private:
    void Tick();

    bool sound_ = false;
    bool playing_ = false;
    double rate_ = 1.0;
    qint64 base_ = -1;  // the sound's time when since_ began
    qint64 limit_ = -1; // the sound's time never runs past the next whole second's report
    QElapsedTimer since_;
    QTimer tick_; // while a sound item plays
};
