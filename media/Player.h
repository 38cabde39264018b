#pragma once
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <deque>

struct AVFrame;
// Frames cross threads in queued signals.
Q_DECLARE_OPAQUE_POINTER(AVFrame*)
Q_DECLARE_METATYPE(AVFrame*)

// The presentation thread of one play. Audio and video frames share one queue in decode
// order; the blocking writes to the sound device pace everything, so there is no clock:
// a picture is handed out for painting when the sound queued before it has been written.
//
// The Decoder thread pushes frames; the interface thread pauses, resumes, flushes and
// stops. Frames given to Push belong to the Player from then on.
class Player final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Player)

public:
    // A producer that finds more than this many frames queued waits once for space.
    static constexpr int kQueueLimit = 30;

    // stopping: the owner's flag that ends the current play; set when the device fails.
    explicit Player(std::atomic<bool>& stopping, QObject* parent = nullptr);
    ~Player() override;

    // Waits for the previous run to end, then starts a new one on (device, format),
    // running and playing.
    void Begin(const QAudioDeviceInfo& device, const QAudioFormat& format);
    // Ends the run: running cleared, playing set, every waiter woken, the queue freed.
    void Stop();

    // Queues a frame (decoder thread). Frames offered while not running are freed.
    void Push(AVFrame* frame);
    // Frees every queued frame.
    void Clear();
    // Clear, then drop sound until the next picture arrives: after a video seek the
    // sound decoded before the new picture must not be heard.
    void Flush();

    // playing false pauses at the next frame; true wakes the loop.
    void SetPlaying(bool playing);
    bool Playing() const { return playing_; }
    // After a video seek, until the first new picture is handed out.
    bool Flushed() const { return flushed_; }
    bool Running() const { return running_; }
    int Count() const;
    // Frames are queued and the loop runs: what was decoded will still play out.
    bool HasFrames() const;

Q_SIGNALS:
    // A picture is due on screen; the receiver owns the frame.
    void Paint(AVFrame* frame);
    // The device failed: code 4 with the output's error (1 open, 2 input/output, 4 fatal).
    void Failed(int code, int value, const QString& text);

protected:
    void run() override;

private:
    void ClearLocked();
    void Fail(int error);

    std::atomic<bool>& stopping_;

    // Set by Begin before the thread starts; read only by run.
    QAudioDeviceInfo device_;
    QAudioFormat format_;

    std::atomic<bool> running_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> flushed_{false};
    // Pictures taken from the queue that wait for their sound to be heard; written by the
    // Player thread only.
    std::atomic<int> waiting_{0};

    // --- guarded by mutex_: the queue; the three conditions are waited on under it.
    mutable QMutex mutex_;
    QWaitCondition frameReady_; // the queue became non-empty
    QWaitCondition spaceFree_;  // the queue lost a frame
    QWaitCondition resume_;     // playing or flushed was set
    std::deque<AVFrame*> queue_;
};
