#pragma once
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

class PictureBox;
class QAudioOutput;
class QIODevice;
struct AVFrame;

// The presentation thread of one play. Audio and video frames share one queue in decode
// order; the blocking writes to the sound device pace everything, so there is no clock:
// a picture is handed out for painting when the sound queued before it has been heard.
//
// The Decoder thread pushes frames; the interface thread pauses, resumes and stops. Every
// frame carries the serial of the seek it was decoded after: a seek raises the current
// serial, and frames older than it are dropped wherever they are found (queued, pushed
// late, or waiting for their sound). Frames given to Push belong to the Player from then
// on; pictures go on to the PictureBox.
//
// The thread is a plain loop, not an event loop: it blocks on the device and on its
// conditions, and reports only by the Failed signal.
class Player final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Player)

public:
    // A producer that finds more than this many frames queued waits once for space.
    static constexpr int kQueueLimit = 30;
    // The same for the pictures the Player holds, queued or waiting for their sound: a
    // finished picture is as large as a thousand sound frames, and at 1x, where a dozen sat
    // among the 30 frames and up to six more waited, they were most of the memory. At 4x the
    // frame limit still comes first. Measured at 30 pictures a second: one fewer starves 1x
    // (pictures dropped, the sound ran dry once). Faster video holds as many pictures as
    // a fifth of a second takes (SetPictureRate).
    static constexpr int kPictureLimit = 6;

    // pictures: where each picture goes when its turn comes.
    explicit Player(PictureBox& pictures, QObject* parent = nullptr);
    ~Player() override;

    // Waits for the previous run to end, then starts a new one on (device, format),
    // running and playing.
    void Begin(const QAudioDeviceInfo& device, const QAudioFormat& format);
    // Ends the run: running cleared, playing set, every waiter woken, the queue freed.
    void Stop();

    // Queues a frame decoded under serial (Decoder thread). Frames offered while not
    // running, or older than the current serial, are freed.
    void Push(AVFrame* frame, int serial);
    // Waits up to ms for the queue to have room. True when it has (or nothing runs).
    bool WaitForRoom(unsigned long ms);
    // Frees every queued frame.
    void Clear();
    // A seek to serial: frames older than it are freed, queued or still to come.
    void Drop(int serial);
    // Drop, then drop sound until the next picture arrives: after a video seek the
    // sound decoded before the new picture must not be heard, and the picture shows at
    // once, even while paused.
    void Flush(int serial);

    // The item has no more frames to come (Decoder thread, at its end): once the queue is
    // empty the sound that does not fill a whole period is written too, so that the device
    // plays every sample before it runs dry. HasFrames stays true until it is written; a
    // seek or a stop cancels it.
    void Drain();

    // playing false pauses at the next frame; true wakes the loop. Either wakes it.
    void SetPlaying(bool playing);
    bool Playing() const { return playing_; }
    // After a video seek, until the first new picture is handed out.
    bool Flushed() const { return flushed_; }
    bool Running() const { return running_; }
    // The device failed during the current run (Failed was emitted); cleared by Begin.
    bool DeviceFailed() const { return failed_; }
    int Count() const;
    // The video's pictures a second, for the picture bound: the waiting pictures cover the
    // device's latency, so faster video needs more of them to keep the same lead.
    void SetPictureRate(double perSecond);
    // Pictures among the queued frames (those waiting for their sound not counted).
    int Pictures() const;
    // The device holds more sound than the 100 ms asked for (it gave a longer buffer, as a
    // shared-mode device does): a short queue does not mean the sound is about to run dry.
    // Always false on a device that holds what was asked.
    bool WellFed() const { return wellFed_; }
    // Frames are queued, or sound waits to be drained, and the loop runs: what was decoded
    // will still play out.
    bool HasFrames() const;

Q_SIGNALS:
    // The device failed: code 4 with the output's error (1 open, 2 input/output, 4 fatal).
    void Failed(int code, int value, const QString& text);

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Queued {
        AVFrame* frame;
        int serial;
    };
    // A picture taken from the queue that waits for the sound before it to be heard.
    struct Due {
        AVFrame* frame;
        int serial;
        Clock::time_point at;
    };

    void ClearLocked();
    void DropOlderLocked();
    // Whether a producer must wait before queueing one more frame (a picture or not).
    bool FullLocked(bool picture) const;
    void Fail(int error);

    // The steps of one run, Player thread.
    bool OpenOutput();
    // The next frame to play, or null when the run ends or the loop must look again.
    bool NextFrame(Queued& next);
    void Picture(const Queued& picture);
    // False when the device failed.
    bool Sound(AVFrame* frame);
    // Writes the FIFO's last partial period (Drain). False when the device failed.
    bool WriteRest();
    // Blocks until the device can take bytes, handing out pictures as they fall due.
    // False when the run ends or the device fails first.
    bool WaitForDevice(int bytes);
    void PostDue();
    void DropDue();
    // Bytes written that the device has not played yet, the FIFO's included; sets
    // wellFed_.
    qint64 Buffered();
    // While flushed: frees what is queued before the first new picture (old frames, and
    // the new place's sound that is not to be heard) and takes that picture once it has
    // come; null until then. mutex_ held.
    Queued TakeFirstPictureLocked();
    // Sets waiting_ to the number of pictures in due_ (Player thread, mutex_ not held).
    void SetWaiting(int count);
    // Waits on the condition (mutex_ held), at most until the next waiting picture is due.
    void WaitOn(QWaitCondition& condition);

    PictureBox& pictures_;

    // Set by Begin before the thread starts; read only by run.
    QAudioDeviceInfo device_;
    QAudioFormat format_;

    std::atomic<bool> running_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> flushed_{false};
    std::atomic<bool> failed_{false};
    // Drain was asked and the rest of the FIFO is not written yet: written under mutex_ by
    // Drain, Drop, Flush and Stop, and by the Player thread once it writes the rest.
    std::atomic<bool> drain_{false};
    // The serial of the newest seek: written under mutex_, read anywhere.
    std::atomic<int> serial_{0};
    // Pictures taken from the queue that wait for their sound to be heard; written by the
    // Player thread only, under mutex_.
    std::atomic<int> waiting_{0};
    // WellFed: written by the Player thread only, as it writes sound and hands out pictures.
    std::atomic<bool> wellFed_{false};

    // --- guarded by mutex_: the queue and its count of pictures; the three conditions are
    // waited on under it.
    mutable QMutex mutex_;
    QWaitCondition frameReady_; // a frame was queued (also: drain, stop)
    QWaitCondition spaceFree_;  // the queue lost a frame
    QWaitCondition resume_;     // playing, flushed, drain or stop was set
    std::deque<Queued> queue_;
    int queuedPictures_ = 0; // frames in queue_ that are pictures
    int pictureLimit_ = kPictureLimit;
    double pictureRate_ = 0; // the video's pictures a second (SetPictureRate)

    // --- Player thread only, for one run.
    std::unique_ptr<QAudioOutput> out_;
    QIODevice* sink_ = nullptr;
    int frameBytes_ = 0;
    int period_ = 0;
    double bytesPerUs_ = 0;
    // Fixed size: nothing in the loop allocates but the frames themselves.
    std::vector<char> fifo_;
    size_t filled_ = 0;
    std::deque<Due> due_;
    qint64 written_ = 0; // bytes of the run written to the device
    // What the device has played, as last estimated (Buffered): bytes, and when.
    qint64 played_ = 0;
    Clock::time_point playedAt_;
    qint64 asked_ = 0;        // the device buffer asked for, bytes
    bool longDevice_ = false; // the device gave more buffer than asked
    // The sound written and buffered when the last picture was timed, and when it falls due.
    qint64 soundAtLastPicture_ = -1;
    Clock::time_point lastDue_;
};
