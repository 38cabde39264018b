#include "media/PlayRoutine.h"

#include "media/AudioPath.h"
#include "media/ByteSource.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"
#include "media/EX.h"
#include "media/EngineWarmUp.h"
#include "media/Errors.h"
#include "media/MediaFetcher.h"
#include "media/PictureBox.h"
#include "media/PlayRequests.h"
#include "media/Player.h"
#include "media/StartTrace.h"
#include "media/TraceTimes.h"
#include "media/Velq.h"
#include "media/VideoOverlay.h"
#include "media/VideoPath.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr unsigned long kWaitMs = 50;
constexpr unsigned long kFetcherPollMs = 100;
constexpr int kResumeMargin = 30; // seconds before the end that are not worth resuming
} // namespace

PlayRoutine::PlayRoutine(PlayRequests& requests, Player& player, MediaFetcher& fetcher,
                         PictureBox& pictures)
    : requests_(requests), player_(player), fetcher_(fetcher), pictures_(pictures), reports_(this) {
    QFile clip(QStringLiteral(":/file/aud.pcm"));
    clip_ = AudioClip(clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray());
}

PlayRoutine::~PlayRoutine() = default;

bool PlayRoutine::Stopping() const {
    return requests_.stopping || player_.DeviceFailed();
}

bool PlayRoutine::SeekPending() const {
    return requests_.SeekPending();
}

bool PlayRoutine::PlayerHasFrames() const {
    return player_.HasFrames();
}

void PlayRoutine::ReportLoading(double fraction, const QString& text) {
    TakeReports();
    Q_EMIT Loading(fraction, text);
}

void PlayRoutine::ThrowIfStopping() const {
    if (Stopping()) Fail(Err::kStopping);
}

void PlayRoutine::TakeReports() {
    QCoreApplication::sendPostedEvents(&reports_, QEvent::MetaCall);
}

void PlayRoutine::BytesPresent(qint64 bytes) {
    if (requests_.opened) CountDownloaded(bytes);
}

void PlayRoutine::CountDownloaded(qint64 length) {
    int candidate = duration_;
    if (length < expectedTotal_) {
        const quint32 n = reader_->EntryCount(Velq::kAudioStream);
        for (quint32 k = indexCursor_; k < n; ++k) {
            if (reader_->Entry(Velq::kAudioStream, k).position < length) continue;
            indexCursor_ = k > 0 ? k - 1 : 0;
            const qint64 ts = reader_->Entry(Velq::kAudioStream, indexCursor_).timestamp;
            candidate = int(ts * timeBaseNum_ / timeBaseDen_);
            break;
        }
    }
    if (candidate > requests_.downloaded) {
        requests_.downloaded = candidate;
        Q_EMIT Downloading(candidate);
    }
}

bool PlayRoutine::Begin(int ticket) {
    QMutexLocker locker(&requests_.stateLock);
    // A play queued before the last Stop was meant to end before it began.
    if (ticket <= requests_.playsStopped) return false;
    requests_.inPlay = ticket;
    requests_.stopping = false;
    return true;
}

void PlayRoutine::WarmUp() {
    EngineWarmUp::Run();
    // Resampling the clip's source takes most of a first play's open otherwise.
    clip_.Prepare(EngineWarmUp::kUsualSampleRate);
    TraceTimes::Mark("audio clip prepared ahead");
}

void PlayRoutine::Run(const MediaItem& item, const PlaySettings& settings, const QDir& folder,
                      std::shared_ptr<const VideoOverlay> overlay, int ticket) {
    if (!Begin(ticket)) {
        --requests_.pendingPlays;
        return;
    }
    StartTrace::Note("routine runs");
    settings_ = settings;
    folder_ = folder;
    pictures_.Clear();
    serial_ = requests_.seekSerial;
    requests_.appliedSerial = serial_;
    afterSeek_ = false;
    duration_ = -1;
    lastSecond_ = -1;
    indexCursor_ = 0;
    requests_.downloaded = -1;
    Q_EMIT Began(ticket);
    Q_EMIT Playing(Playback::kNewPlay, false);
    try {
        Open(item, std::move(overlay));
        CountDownloaded(fetcher_.Present());
        const int resume = settings.resume;
        if (resume != 0 && resume < requests_.downloaded && duration_ - resume > kResumeMargin)
            requests_.RequestSeek(resume, Playback::kJump);
        DecodeLoop();
    } catch (const EX& ex) {
        if (!Stopping() && ex.code != Err::kStopping) Q_EMIT Error(ex.code, ex.value, ex.text);
    }
    Teardown();
    const QString path = path_;
    path_.clear();
    {
        QMutexLocker locker(&requests_.stateLock);
        requests_.inPlay = 0;
    }
    --requests_.pendingPlays;
    Q_EMIT Closed(path);
}

// Another writer (the download worker) may be filling the file: the play waits until it
// lets go rather than write beside it.
void PlayRoutine::ClaimFile(const QString& path) {
    while (!CacheFiles::Claim(path, this)) {
        ThrowIfStopping();
        Q_EMIT Loading(0.0, QString());
        CacheFiles::WaitFree(path, kWaitMs);
    }
    path_ = path;
}

void PlayRoutine::WaitForHeader() {
    while (!fetcher_.HeaderReady()) {
        if (Stopping() || fetcher_.Error() != 0) Fail(fetcher_.Error(), file_.error());
        Q_EMIT Loading(0.0, fetcher_.StatusText());
        fetcher_.WaitFor(CacheName::kShortestHeader, kWaitMs);
    }
}

void PlayRoutine::Open(const MediaItem& item, std::shared_ptr<const VideoOverlay> overlay) {
    const bool low = item.UsesLow(settings_.vlow);
    const qint64 size = item.size[low ? 1 : 0];
    ClaimFile(folder_.filePath(CacheName::File(item.id, low)));
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadWrite)) Fail(Err::kFileOpen, file_.error());

    if (!fetcher_.Start(file_, CacheName::Base(item.id, low), size, item.hosts[low ? 1 : 0]))
        WaitForHeader();
    StartTrace::Note("header seen", fetcher_.Present());
    const ByteSource::Header header = ByteSource::ReadHeader(file_, fetcher_.FileLock());
    ThrowIfStopping();

    OpenContainer(size, header.length);
    StartTrace::Note("container open", fetcher_.Present());
    SetupStreams(std::move(overlay));
    StartTrace::Note("streams set up");
    ThrowIfStopping();
    source_->SetOpening(false);
    source_->WaitForReadAhead();
    requests_.opened = true;
    const bool video = video_ && video_->Ready();
    Q_EMIT Started(item.id, video ? video_->Width() : 0, video ? video_->Height() : 0);
}

void PlayRoutine::OpenContainer(qint64 size, int headerLength) {
    const qint64 readAhead = qint64(settings_.pcache) * 1048576;
    source_ = std::make_unique<ByteSource>(file_, fetcher_, static_cast<PlayControl&>(*this),
                                           headerLength, size, readAhead);
    reader_ = std::make_unique<Velq>(*source_);
    source_->SetOpening(true);
    const int r = reader_->Open();
    if (!reader_->Format()) Fail(Err::kFormatContext);
    if (r < 0) Fail(Err::kContainerOpen, r);
    const AVFormatContext* format = reader_->Format();
    duration_ = int(format->duration / 1000000);
    expectedTotal_ = size + headerLength;
    if (format->nb_streams > 0) {
        const AVRational tb = format->streams[Velq::kAudioStream]->time_base;
        timeBaseNum_ = tb.num;
        timeBaseDen_ = tb.den > 0 ? tb.den : 1;
    }
}

void PlayRoutine::SetupStreams(std::shared_ptr<const VideoOverlay> overlay) {
    const AVFormatContext* format = reader_->Format();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        ThrowIfStopping();
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            VideoPath::Settings settings;
            settings.gpu = settings_.vgpu;
            settings.quality = settings_.vquality;
            settings.viewWidth = requests_.viewWidth;
            settings.viewHeight = requests_.viewHeight;
            if (!video_) video_ = std::make_unique<VideoPath>(player_);
            video_->Setup(*stream, overlay, settings);
            StartTrace::Note("video path set up");
            player_.SetPictureRate(av_q2d(stream->avg_frame_rate));
            continue;
        }
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        AudioPath::Settings settings;
        settings.device = settings_.adevice;
        settings.rate = settings_.arate;
        settings.sample = settings_.asample;
        settings.mono = settings_.amono;
        if (!audio_) audio_ = std::make_unique<AudioPath>(clip_, player_);
        requests_.rateChanged = false;
        requests_.volumeChanged = false;
        audio_->Setup(*stream, requests_.rate, Volume(), settings);
        StartTrace::Note("audio path set up");
    }
}

double PlayRoutine::Volume() const {
    return (settings_.aamp + 1) * requests_.gain;
}

void PlayRoutine::DecodeLoop() {
    packet_ = av_packet_alloc();
    if (!packet_) Fail(Err::kReadPacket, AVERROR(ENOMEM));
    while (!Stopping()) {
        TakeReports();
        if (SeekPending()) ApplySeek();
        ApplyRequests();
        WaitForRoom();
        if (Stopping() || SeekPending()) continue;
        av_packet_unref(packet_);
        const int r = reader_->ReadPacket(packet_);
        StartTrace::Note("first packet");
        if (r < 0) {
            if (Stopping()) break;
            if (r == AVERROR(EAGAIN)) continue;
            if (r != AVERROR_EOF) Fail(Err::kReadPacket, r);
            EndOfMedia();
            continue;
        }
        if (packet_->stream_index == Velq::kAudioStream)
            AudioPacket(*packet_);
        else if (packet_->stream_index == Velq::kVideoStream && video_)
            video_->Packet(*packet_, requests_.rate, serial_);
    }
}

// While the queue is full (paused, or decoding ahead of the sound) the routine waits here
// rather than inside the Player, so that it still serves requests and the fetcher's
// reports: the downloaded mark keeps moving while the learner pauses.
void PlayRoutine::WaitForRoom() {
    while (!Stopping() && !SeekPending() && !player_.WaitForRoom(kWaitMs)) {
        TakeReports();
        ApplyRequests();
    }
}

void PlayRoutine::ApplySeek() {
    int serial, target, mode;
    {
        QMutexLocker locker(&requests_.seekLock);
        serial = requests_.seekSerial;
        target = requests_.seekTarget;
        mode = requests_.seekMode;
    }
    // With pictures the seek goes by the video stream (to a key picture, by the mode) and
    // the Player drops the old sound until the new picture; sound alone may start at any
    // row.
    const bool video = video_ && video_->Ready();
    const int index = video ? Velq::kVideoStream : Velq::kAudioStream;
    const AVStream* stream = reader_->Format()->streams[index];
    const AVRational tb = stream->time_base;
    int64_t t = int64_t(target) * tb.den / qMax(tb.num, 1);
    if (stream->duration > 0) t = qMin<int64_t>(t, stream->duration);
    t = qMax<int64_t>(t, 0);
    // A precise seek starts the picture and the sound at the target itself: both are
    // decoded from the key picture before it, and what comes before the target is dropped.
    const bool precise = mode == Playback::kPrecise;
    soundFrom_ = precise ? target : -1;
    if (video) {
        reader_->Seek(index, t, mode);
        video_->Flush();
        video_->ShowFrom(precise ? t : INT64_MIN);
        player_.Flush(serial);
    } else {
        reader_->Seek(index, t, AVSEEK_FLAG_ANY);
        player_.Drop(serial);
    }
    if (audio_) audio_->Flush();
    reader_->Flush();
    serial_ = serial;
    requests_.appliedSerial = serial;
    afterSeek_ = true;
}

void PlayRoutine::ApplyRequests() {
    // Only the software path scales; the GPU surface scales as it draws.
    if (requests_.resizePending.exchange(false) && video_ && video_->Ready() && video_->Software())
        video_->Resize(requests_.viewWidth, requests_.viewHeight);
    const bool ready = audio_ && audio_->Ready();
    if (requests_.rateChanged.exchange(false) && ready) audio_->SetTempo(requests_.rate);
    if (requests_.volumeChanged.exchange(false) && ready) audio_->SetVolume(Volume());
}

void PlayRoutine::EndOfMedia() {
    // The last pictures, which the video decoder keeps back to reorder them, and the last
    // sound, which the tempo filter keeps back as its window, are the item's too.
    if (video_) video_->Finish(requests_.rate, serial_);
    if (audio_ && soundFrom_ < 0) audio_->Finish(serial_);
    // What was decoded plays out before the item rewinds, to its last sample.
    player_.Drain();
    while (player_.HasFrames() && !Stopping()) {
        TakeReports();
        QThread::msleep(kWaitMs);
    }
    Q_EMIT Playing(Playback::kEnded, false);
    if (!Stopping() && player_.Running()) player_.SetPlaying(false);
    // The item waits paused at its start, once it is known how much of it is on disk.
    if (!SeekPending() && requests_.opened && requests_.downloaded >= 0)
        player_.Drop(requests_.RequestSeek(0, Playback::kJump));
}

void PlayRoutine::AudioPacket(const AVPacket& packet) {
    if (!audio_ || !audio_->Decode(packet)) return;
    if (soundFrom_ >= 0) {
        // Decoded all the same, so that the first sound delivered is whole.
        if (double(audio_->TimeBaseNum()) * packet.pts < double(soundFrom_) * audio_->TimeBaseDen())
            return;
        soundFrom_ = -1;
    }
    const int second =
        int(int64_t(audio_->TimeBaseNum()) * packet.pts / qMax(audio_->TimeBaseDen(), 1));
    if (second != lastSecond_) {
        Q_EMIT Playing(second, afterSeek_);
        lastSecond_ = second;
        afterSeek_ = false;
    }
    audio_->Deliver(serial_);
}

void PlayRoutine::Teardown() {
    player_.Stop();
    fetcher_.Finish();
    while (fetcher_.Active())
        QThread::msleep(kFetcherPollMs);
    file_.close();
    if (!path_.isEmpty()) CacheFiles::Release(path_, this);
    requests_.opened = false;
    if (audio_) audio_->Free();
    if (video_) video_->Free();
    reader_.reset();
    source_.reset();
    av_packet_free(&packet_);
    // Reports of this play that came after its last look are of no use to the next.
    TakeReports();
}
