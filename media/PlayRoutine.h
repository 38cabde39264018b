#pragma once
#include "media/AudioClip.h"
#include "media/MediaItem.h"
#include "media/PlayControl.h"
#include "media/PlaySettings.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <memory>

class AudioPath;
class ByteSource;
class MediaFetcher;
class PictureBox;
class Player;
class Velq;
class VideoOverlay;
class VideoPath;
struct AVPacket;
struct PlayRequests;

// The play routine: opens one item's cache file, starts the fetcher, reads the container
// and decodes it into the Player's queue until the play is stopped. The Decoder's worker:
// it lives on the Decoder thread, takes each play as a queued call and reports only by
// signals, which the Decoder passes on to the interface. Between packets it serves the
// requests the Decoder leaves in PlayRequests.
class PlayRoutine final : public QObject, private PlayControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayRoutine)

public:
    PlayRoutine(PlayRequests& requests, Player& player, MediaFetcher& fetcher,
                PictureBox& pictures);
    ~PlayRoutine() override;

    // Decoder thread: one whole play, from the claim of its file to its Closed. folder: the
    // course's storage folder; ticket: the play's number among those queued.
    // Before any play: EngineWarmUp, and the clip's samples made at the rate course audio
    // is made at (a play at another rate makes them again, as without this).
    void WarmUp();
    void Run(const MediaItem& item, const PlaySettings& settings, const QDir& folder,
             std::shared_ptr<const VideoOverlay> overlay, int ticket);
    // Where the fetcher's reports arrive, queued, on the Decoder thread. The routine is
    // busy with the play, so it takes them between packets and while it waits.
    QObject* Reports() { return &reports_; }
    // Decoder thread: bytes of the cache file on disk, reported by the fetcher.
    void BytesPresent(qint64 bytes);

Q_SIGNALS:
    // The play with this ticket (Decoder::Play's) has begun; every report up to its Closed
    // is that play's.
    void Began(int ticket);
    void Started(const QByteArray& item, int videoWidth, int videoHeight);
    void Downloading(int seconds);
    void Loading(double fraction, const QString& text);
    void Playing(int second, bool afterSeek);
    void Error(int code, int value, const QString& text);
    void Closed(const QString& path);

private:
    bool Begin(int ticket);
    void Open(const MediaItem& item, std::shared_ptr<const VideoOverlay> overlay);
    void ClaimFile(const QString& path);
    void WaitForHeader();
    void OpenContainer(qint64 size, int headerLength);
    void SetupStreams(std::shared_ptr<const VideoOverlay> overlay);
    void DecodeLoop();
    void WaitForRoom();
    void ApplySeek();
    void ApplyRequests();
    void EndOfMedia();
    void AudioPacket(const AVPacket& packet);
    // Seconds of the open item on disk (length bytes): emits Downloading when they grew.
    void CountDownloaded(qint64 length);
    // (aamp + 1) x gain: what the volume filter is set to.
    double Volume() const;
    void Teardown();
    void ThrowIfStopping() const;
    // Takes the fetcher's reports that wait in the event queue.
    void TakeReports();

    // PlayControl, for the byte source.
    bool Stopping() const override;
    bool SeekPending() const override;
    bool PlayerHasFrames() const override;
    void ReportLoading(double fraction, const QString& text) override;

    // --- shared with the Decoder and the other threads; each says how it is guarded.
    PlayRequests& requests_;
    Player& player_;
    MediaFetcher& fetcher_;
    PictureBox& pictures_;

    // --- Decoder thread only.
    QObject reports_;
    AudioClip clip_; // persists across plays
    PlaySettings settings_;
    QDir folder_;
    QString path_;   // the play's cache file, claimed while open
    int serial_ = 0; // of the last seek carried out: the frames decoded now carry it
    bool afterSeek_ = false;
    int lastSecond_ = -1;
    // After a precise seek, the second before which sound is decoded but not delivered;
    // -1 when nothing is held back.
    int soundFrom_ = -1;
    int duration_ = -1;
    QFile file_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<Velq> reader_;
    std::unique_ptr<AudioPath> audio_;
    std::unique_ptr<VideoPath> video_;
    AVPacket* packet_ = nullptr;
    // Downloaded seconds: where the last count stopped in the audio index, the bytes the
    // whole file holds, and the audio stream's time base.
    quint32 indexCursor_ = 0;
    qint64 expectedTotal_ = 0;
    int timeBaseNum_ = 1;
    int timeBaseDen_ = 1;
};
