#pragma once
#include "media/AudioClip.h"
#include "media/MediaFetcher.h"
#include "media/MediaItem.h"
#include "media/PlayControl.h"
#include "media/Player.h"
#include "media/VideoOverlay.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSize>
#include <QThread>
#include <atomic>
#include <memory>

class AudioPath;
class ByteSource;
class Velq;
class VideoPath;

// Plays one media item at a time from its cache file: reads the container, decodes the
// sound through the audio graph and hands the frames to the Player. Runs its own event
// loop on its own thread; the play routine is a queued call on it, so plays run one after
// another. The interface thread only sets request fields, which the decode loop applies
// between packets, and listens to the signals.
class Decoder final : public QThread, private PlayControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Decoder)

public:
    // fetcher: fills the cache files while they play; the streaming Downloader when null.
    explicit Decoder(std::unique_ptr<MediaFetcher> fetcher = nullptr);
    ~Decoder() override;

    // Interface thread. Reads the resume position (when pcont is on) and queues the play.
    void Play(const MediaItem& item);
    // Ends the current play; wait also ends the thread (the window is closing).
    void Stop(bool wait);
    // mode 0 jumps, 1 steps back, 16 steps forward. Ignored while a seek waits, while
    // nothing is open and beyond the downloaded seconds.
    void Seek(int seconds, int mode);
    // -1 toggles, 0 pauses, 1 plays. True when playing afterwards.
    bool SetPlaying(int request);
    void SetRate(double rate);
    void SetGain(double gain);
    void SetViewSize(int width, int height);
    void SetCourse(const QString& folder, const QString& downloadBase);
    // The pictures laid over the video and, per whole second of video time, which one goes
    // where (see VideoOverlay). Used from the next play on. False, keeping the overlay
    // in use, when a picture cannot be used.
    bool SetOverlay(const QVector<const AVFrame*>& frames,
                    const QVector<VideoOverlay::Place>& placement,
                    VideoOverlay::Place rest = {0, 0, 0});
    // Seconds of the open item that are on disk; emits Downloading when it grew.
    int Downloaded();
    int PendingPlays() const { return pendingPlays_; }

Q_SIGNALS:
    void Started(const QByteArray& item, int videoWidth, int videoHeight);
    void Downloading(int seconds);
    void Loading(double fraction, const QString& text);
    void Playing(int second, bool afterSeek);
    void Paint(AVFrame* frame);
    void Error(int code, int value, const QString& text);

private:
    void Run(const MediaItem& item, int resume, int ticket);
    void Open(const MediaItem& item);
    void DecodeLoop();
    void ApplySeek();
    void ApplyRequests();
    void EndOfMedia();
    void AudioPacket(const struct AVPacket& packet);
    // (aamp + 1) x gain: what the volume filter is set to.
    double Volume() const;
    void Teardown();
    void ThrowIfStopping() const;

    // PlayControl, for the byte source.
    bool Stopping() const override { return stopping_; }
    bool SeekPending() const override { return seekPending_; }
    bool PlayerHasFrames() const override;
    void ReportLoading(double fraction, const QString& text) override;

    std::unique_ptr<Player> player_;
    std::unique_ptr<MediaFetcher> fetcher_;
    AudioClip clip_; // Decoder thread; persists across plays

    // --- written by the interface thread before a play is queued; read by the Decoder
    // thread while it opens an item (a course is set while nothing plays).
    QDir folder_;

    // --- requests from the interface thread: each value is stored before its flag is set
    // (release) and read after the flag is seen (acquire).
    std::atomic<bool> stopping_{true};
    std::atomic<bool> seekPending_{false};
    std::atomic<int> seekTarget_{0};
    std::atomic<int> seekMode_{0};
    std::atomic<double> rate_{1.0};
    std::atomic<bool> rateChanged_{false};
    std::atomic<double> gain_{1.0};
    std::atomic<bool> volumeChanged_{false};
    std::atomic<int> viewWidth_{0};
    std::atomic<int> viewHeight_{0};
    std::atomic<bool> resizePending_{false};
    // Plays queued so far, and how many of them had been queued at the last Stop: a play
    // routine that starts with a ticket at or below the latter was stopped while queued.
    std::atomic<int> playsQueued_{0};
    std::atomic<int> playsStopped_{0};

    // --- written by the Decoder thread, read by the interface and fetcher threads.
    std::atomic<bool> opened_{false};
    std::atomic<int> duration_{-1};
    // Incremented by Play (interface thread), decremented when a play routine ends.
    std::atomic<int> pendingPlays_{0};

    // --- Decoder thread only.
    bool afterSeek_ = false;
    int lastSecond_ = -1;
    double frameCount_ = 0;
    QFile file_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<AudioPath> audio_;
    std::unique_ptr<VideoPath> video_;
    struct AVPacket* packet_ = nullptr;

    // --- guarded by overlayLock_: set by the interface thread, taken by each play.
    QMutex overlayLock_;
    std::shared_ptr<const VideoOverlay> overlay_;

    // --- guarded by indexLock_: the reader while Downloaded walks its index (the fetcher
    // thread calls Downloaded), the index cursor and the downloaded seconds.
    QMutex indexLock_;
    std::unique_ptr<Velq> reader_;
    quint32 indexCursor_ = 0;
    int downloaded_ = -1;
    qint64 expectedTotal_ = 0; // header block + container size
    int timeBaseNum_ = 1;      // of the audio stream
    int timeBaseDen_ = 1;
};
