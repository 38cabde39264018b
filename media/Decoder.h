#pragma once
#include "media/MediaFetcher.h"
#include "media/MediaItem.h"
#include "media/PictureBox.h"
#include "media/PlayRequests.h"
#include "media/PlaySettings.h"
#include "media/VideoOverlay.h"

#include <QDir>
#include <QObject>
#include <QThread>
#include <memory>

class Downloader;
class MediaFetcher;
class PlayRoutine;
class Player;

// The media engine as the interface sees it: plays one media item at a time from its
// cache file. Lives on the interface thread; every call here returns at once. The play
// itself runs on the Decoder thread in its worker, the PlayRoutine, as a queued call, so
// plays run one after another; the sound and picture timing run on the Player's thread,
// the streaming fetcher on its own. The workers report only by signals, passed on here.
//
// Threads: the Decoder thread and the fetcher's thread are owned here; the Player owns
// its own (its blocking device writes are a plain loop, not an event loop).
class Decoder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Decoder)

public:
    // fetcher: fills the cache files while they play; the streaming Downloader, on a
    // thread of its own, when null.
    explicit Decoder(std::unique_ptr<MediaFetcher> fetcher = nullptr, QObject* parent = nullptr);
    // Loads on the Decoder thread what the first play would load on its path
    // (EngineWarmUp); a play asked meanwhile runs after it. The program's start-up calls it.
    void WarmUp();
    ~Decoder() override;

    // Queues the play of item with the settings read for it. Returns the play's ticket,
    // which Began carries when the play starts; a play stopped before it starts never
    // begins.
    int Play(const MediaItem& item, const PlaySettings& settings);
    // Ends the current play; wait also ends the Decoder thread (the window is closing).
    // The ticket of the play under way (Closed follows once its cache file is closed), or
    // 0 when none was: no cache file is open, and none will be opened by a play queued so
    // far.
    int Stop(bool wait);
    // mode: a Playback::SeekMode. Ignored while nothing is open and beyond the downloaded
    // seconds; while another seek waits, ignored too unless replace is set, when it takes
    // the waiting one's place. True when taken.
    bool Seek(int seconds, int mode, bool replace = false);
    // request: a Playback::Request. True when playing afterwards.
    bool SetPlaying(int request);
    void SetRate(double rate);
    void SetGain(double gain);
    void SetViewSize(int width, int height);
    // The course's storage folder and download base, for the plays queued from now on.
    void SetCourse(const QString& folder, const QString& downloadBase);
    // The pictures laid over the video and, per whole second of video time, which one goes
    // where (see VideoOverlay). Used from the next play on. False, keeping the overlay
    // in use, when a picture cannot be used.
    bool SetOverlay(const QVector<const AVFrame*>& frames,
                    const QVector<VideoOverlay::Place>& placement,
                    VideoOverlay::Place rest = {0, 0, 0});
    // Plays queued or running.
    int PendingPlays() const { return requests_.pendingPlays; }
    // Where the pictures of every play are left for the views.
    PictureBox& Pictures() { return pictures_; }

Q_SIGNALS:
    // Reports up to the next Closed belong to the play with this ticket.
    void Began(int ticket);
    void Started(const QByteArray& item, int videoWidth, int videoHeight);
    void Downloading(int seconds);
    void Loading(double fraction, const QString& text);
    // second, or a Playback::Marker.
    void Playing(int second, bool afterSeek);
    void Error(int code, int value, const QString& text);
    // The play that Stop ended (or that ended on its own) has closed its cache file and
    // given up its claim on it: the file may now be deleted or handed to another writer.
    void Closed(const QString& path);

private:
    // --- interface thread only.
    QDir folder_;
    std::shared_ptr<const VideoOverlay> overlay_;
    PictureBox pictures_;

    // --- shared with the workers; PlayRequests says how each field is guarded.
    PlayRequests requests_;

    // Owned here, used from several threads: the Player's calls are guarded by its mutex;
    // the fetcher is started and stopped by the routine, its base set here between courses.
    std::unique_ptr<Player> player_;
    std::unique_ptr<MediaFetcher> fetcher_;
    Downloader* downloader_ = nullptr; // fetcher_, when it is the streaming one

    // The workers and their threads. The routine and the downloader are deleted after
    // their threads have ended.
    QThread decoderThread_;
    QThread fetcherThread_;
    std::unique_ptr<PlayRoutine> routine_;
};
