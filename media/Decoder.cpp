/*
 * Connects the interface to the worker threads that fetch, decode and play. Play and WarmUp post
 * calls to the routine's event loop, while Stop, Seek and the setters act at once through the
 * shared requests_ or the player. The constructor starts the Decoder thread after the connections
 * are made, and the destructor ends it before the fetcher's thread.
 */
#include "media/Decoder.h"

#include "media/Downloader.h"
#include "media/MediaFetcher.h"
#include "media/PlayRoutine.h"
#include "media/Player.h"
#include "media/StartTrace.h"

#include <QMutexLocker>

Decoder::Decoder(std::unique_ptr<MediaFetcher> fetcher, QObject* parent) : QObject(parent) {
    // Until something else is set, the overlay leaves the pictures as they are.
    overlay_ = VideoOverlay::Transparent();
    player_ = std::make_unique<Player>(pictures_);
    if (fetcher) {
        fetcher_ = std::move(fetcher);
    } else {
        auto downloader = std::make_unique<Downloader>();
        // Kept before ownership moves into fetcher_. It stays null for a fetcher passed in, and
        // then no fetcher thread is started or waited for.
        downloader_ = downloader.get();
        fetcher_ = std::move(downloader);
        fetcherThread_.setObjectName(QStringLiteral("Downloader"));
        // From here on, calls queued to the downloader run on its own thread, where it makes its
        // HTTP client.
        downloader_->moveToThread(&fetcherThread_);
        // Emitted on the fetcher's thread as it ends: its HTTP client goes with it there.
        connect(&fetcherThread_, &QThread::finished, downloader_, &Downloader::Close,
                Qt::DirectConnection);
        fetcherThread_.start(QThread::InheritPriority);
    }

    routine_ = std::make_unique<PlayRoutine>(requests_, *player_, *fetcher_, pictures_);
    decoderThread_.setObjectName(QStringLiteral("Decoder"));
    routine_->moveToThread(&decoderThread_);
    // The workers' reports reach the interface queued (they are emitted on their threads).
    connect(routine_.get(), &PlayRoutine::Began, this, &Decoder::Began);
    connect(routine_.get(), &PlayRoutine::Started, this, &Decoder::Started);
    connect(routine_.get(), &PlayRoutine::Downloading, this, &Decoder::Downloading);
    connect(routine_.get(), &PlayRoutine::Loading, this, &Decoder::Loading);
    connect(routine_.get(), &PlayRoutine::Playing, this, &Decoder::Playing);
    connect(routine_.get(), &PlayRoutine::Error, this, &Decoder::Error);
    connect(routine_.get(), &PlayRoutine::Closed, this, &Decoder::Closed);
    connect(player_.get(), &Player::Failed, this, &Decoder::Error);
    if (downloader_) {
        // Counted into seconds on the Decoder thread, between the routine's packets.
        PlayRoutine* routine = routine_.get();
        connect(
            downloader_, &Downloader::Written, routine->Reports(),
            [routine](qint64 bytes) { routine->BytesPresent(bytes); }, Qt::QueuedConnection);
    }
    decoderThread_.start(QThread::TimeCriticalPriority);
}

// The Decoder thread must end first, since the routine uses the fetcher. Quitting the fetcher's
// thread then runs Close there, before the members are destroyed.
Decoder::~Decoder() {
    Stop(true);
    if (downloader_) {
        fetcherThread_.quit();
        fetcherThread_.wait();
    }
}

void Decoder::WarmUp() {
    PlayRoutine* routine = routine_.get();
    QMetaObject::invokeMethod(
        routine, [routine] { routine->WarmUp(); }, Qt::QueuedConnection);
}

int Decoder::Play(const MediaItem& item, const PlaySettings& settings) {
    StartTrace::Begin();
    // Raised before the call is posted, so PendingPlays counts a play that is still waiting in the
    // queue.
    ++requests_.pendingPlays;
    int ticket;
    {
        QMutexLocker locker(&requests_.stateLock);
        ticket = ++requests_.playsQueued;
    }
    PlayRoutine* routine = routine_.get();
    // The folder and the overlay are captured by value: a later SetCourse or SetOverlay does not
    // change them for a play already queued.
    QMetaObject::invokeMethod(
        routine,
        [routine, item, settings, folder = folder_, overlay = overlay_, ticket] {
            routine->Run(item, settings, folder, overlay, ticket);
        },
        Qt::QueuedConnection);
    return ticket;
}

int Decoder::Stop(bool wait) {
    int inPlay;
    {
        QMutexLocker locker(&requests_.stateLock);
        // Marks every ticket given so far as stopped. After three plays the mark is 3, and a play
        // queued later gets ticket 4, which lies beyond it. Reading inPlay under the same lock
        // keeps the returned ticket in step with the mark.
        requests_.playsStopped = requests_.playsQueued;
        requests_.stopping = true;
        inPlay = requests_.inPlay;
    }
    player_->Stop();
    if (wait && decoderThread_.isRunning()) {
        // quit takes effect only when the call now running returns to the event loop, so wait
        // lasts until the current play has unwound.
        decoderThread_.quit();
        decoderThread_.wait();
    }
    return inPlay;
}

bool Decoder::Seek(int seconds, int mode, bool replace) {
    if ((!replace && requests_.SeekPending()) || !requests_.opened) return false;
    // With 90 seconds downloaded, a seek to 90 is taken and one to 95 is refused.
    if (seconds > requests_.downloaded) return false;
    // What is queued belongs to the old place: it goes now, and whatever the routine
    // still decodes there is dropped as it arrives. The routine carries out the newest
    // seek it finds, so a replaced one may never run.
    player_->Drop(requests_.RequestSeek(seconds, mode));
    return true;
}

bool Decoder::SetPlaying(int request) {
    if (requests_.stopping) return false;
    // Requests up to kToggle flip the player's present state; of the others, only kPause pauses.
    const bool play =
        request <= Playback::kToggle ? !player_->Playing() : request != Playback::kPause;
    // A pause needs a running player, whereas a request to play is passed on even when none runs.
    if (!play && !player_->Running()) return false;
    player_->SetPlaying(play);
    return play;
}

void Decoder::SetRate(double rate) {
    requests_.rate = rate;
    // Raised after the value is stored; the other way round, the flag could be seen while the old
    // rate still stood.
    requests_.rateChanged = true;
}

void Decoder::SetGain(double gain) {
    requests_.gain = gain;
    requests_.volumeChanged = true;
}

void Decoder::SetViewSize(int width, int height) {
    requests_.viewWidth = width;
    requests_.viewHeight = height;
    // One flag covers both sizes, so it is raised only once width and height are stored.
    requests_.resizePending = true;
}

bool Decoder::SetOverlay(const QVector<const AVFrame*>& frames,
                         const QVector<VideoOverlay::Place>& placement, VideoOverlay::Place rest) {
    // Built aside and swapped in only when valid. Plays already queued hold the former overlay
    // through their own shared pointer.
    auto overlay = std::make_shared<const VideoOverlay>(frames, placement, rest);
    if (!overlay->Valid()) return false;
    overlay_ = std::move(overlay);
    return true;
}

void Decoder::SetCourse(const QString& folder, const QString& downloadBase) {
    folder_ = QDir(folder);
    // Unlike the folder, the base is not carried by the queued play. The Downloader copies it into
    // its URL path in Start, so a fetch already started keeps the old one.
    fetcher_->SetBase(downloadBase);
}
