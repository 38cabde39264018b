#include "media/Decoder.h"

#include "app/Config.h"
#include "media/AudioPath.h"
#include "media/ByteSource.h"
#include "media/CacheName.h"
#include "media/Downloader.h"
#include "media/EX.h"
#include "media/Player.h"
#include "media/Velq.h"
#include "media/VideoPath.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QVariant>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr unsigned long kWaitMs = 50;
constexpr unsigned long kFetcherPollMs = 100;
constexpr int kResumeMargin = 30; // seconds before the end that are not worth resuming

[[noreturn]] void Fail(int code, int value = 0) {
    throw EX{code, value, QString()};
}
} // namespace

Decoder::Decoder(std::unique_ptr<MediaFetcher> fetcher)
    : fetcher_(fetcher ? std::move(fetcher) : std::make_unique<Downloader>()) {
    qRegisterMetaType<AVFrame*>("AVFrame*");
    moveToThread(this);
    player_ = std::make_unique<Player>(stopping_);
    // Direct: the Player's thread emits the Decoder's signals itself; the Decoder's own
    // event loop is busy with the play routine and could not relay them.
    connect(player_.get(), &Player::Paint, this, &Decoder::Paint, Qt::DirectConnection);
    connect(player_.get(), &Player::Failed, this, &Decoder::Error, Qt::DirectConnection);
    // Direct as well: the fetcher's thread counts the downloaded seconds after each write.
    if (auto* downloader = dynamic_cast<Downloader*>(fetcher_.get()))
        connect(downloader, &Downloader::Written, this, &Decoder::Downloaded, Qt::DirectConnection);
    // Until something else is set, the overlay leaves the pictures as they are.
    overlay_ = VideoOverlay::Transparent();
    QFile clip(QStringLiteral(":/file/aud.pcm"));
    clip_ = AudioClip(clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray());
    start(QThread::TimeCriticalPriority);
}

Decoder::~Decoder() {
    if (isRunning()) Stop(true);
}

void Decoder::Play(const MediaItem& item) {
    ++pendingPlays_;
    const int ticket = ++playsQueued_;
    int resume = 0;
    const Config* config = Config::Get();
    if (config && config->pcont) {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
        q.addBindValue(item.id);
        if (q.exec() && q.next()) resume = q.value(0).toInt();
    }
    QMetaObject::invokeMethod(
        this, [this, item, resume, ticket] { Run(item, resume, ticket); }, Qt::QueuedConnection);
}

void Decoder::Stop(bool wait) {
    playsStopped_ = playsQueued_.load();
    stopping_ = true;
    player_->Stop();
    if (wait) {
        quit();
        QThread::wait();
    }
}

void Decoder::Seek(int seconds, int mode) {
    if (seekPending_ || !opened_) return;
    {
        QMutexLocker locker(&indexLock_);
        if (seconds > downloaded_) return;
    }
    seekTarget_ = seconds;
    seekMode_ = mode;
    seekPending_ = true;
    player_->Clear();
}

bool Decoder::SetPlaying(int request) {
    if (stopping_) return false;
    const bool play = request < 0 ? !player_->Playing() : request != 0;
    if (!play && !player_->Running()) return false;
    player_->SetPlaying(play);
    return play;
}

void Decoder::SetRate(double rate) {
    rate_ = rate;
    rateChanged_ = true;
}

void Decoder::SetGain(double gain) {
    gain_ = gain;
    volumeChanged_ = true;
}

void Decoder::SetViewSize(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
    resizePending_ = true;
}

bool Decoder::SetOverlay(const QVector<const AVFrame*>& frames,
                         const QVector<VideoOverlay::Place>& placement, VideoOverlay::Place rest) {
    auto overlay = std::make_shared<const VideoOverlay>(frames, placement, rest);
    if (!overlay->Valid()) return false;
    QMutexLocker locker(&overlayLock_);
    overlay_ = std::move(overlay);
    return true;
}

void Decoder::SetCourse(const QString& folder, const QString& downloadBase) {
    folder_ = QDir(folder);
    fetcher_->SetBase(downloadBase);
}

bool Decoder::PlayerHasFrames() const {
    return player_->HasFrames();
}

void Decoder::ReportLoading(double fraction, const QString& text) {
    Q_EMIT Loading(fraction, text);
}

void Decoder::ThrowIfStopping() const {
    if (stopping_) Fail(0);
}

int Decoder::Downloaded() {
    QMutexLocker locker(&indexLock_);
    int candidate = -1;
    if (opened_ && reader_) {
        candidate = duration_;
        const qint64 length = fetcher_->Present();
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
    }
    if (candidate > downloaded_) {
        downloaded_ = candidate;
        Q_EMIT Downloading(downloaded_);
    }
    return downloaded_;
}

void Decoder::Run(const MediaItem& item, int resume, int ticket) {
    // A play queued before the last Stop was meant to end before it began.
    if (ticket <= playsStopped_) {
        --pendingPlays_;
        return;
    }
    seekPending_ = false;
    afterSeek_ = false;
    stopping_ = false;
    frameCount_ = 0;
    duration_ = -1;
    lastSecond_ = -1;
    {
        QMutexLocker locker(&indexLock_);
        indexCursor_ = 0;
        downloaded_ = -1;
    }
    Q_EMIT Playing(-1, false);
    try {
        Open(item);
        const int downloaded = Downloaded();
        if (resume < downloaded && duration_ - resume > kResumeMargin) {
            seekTarget_ = resume;
            if (resume != 0) {
                seekMode_ = 0;
                seekPending_ = true;
            }
        }
        DecodeLoop();
    } catch (const EX& ex) {
        if (!stopping_ && ex.code != 0) Q_EMIT Error(ex.code, ex.value, ex.text);
    }
    Teardown();
    --pendingPlays_;
}

void Decoder::Open(const MediaItem& item) {
    const Config* config = Config::Get();
    const bool low = config && config->vlow && item.size[1] != 0;
    const qint64 size = item.size[low ? 1 : 0];
    const int hosts = item.hosts[low ? 1 : 0];
    const QString name = CacheName::Base(item.id, low);

    file_.setFileName(folder_.filePath(CacheName::File(item.id, low)));
    if (!file_.open(QIODevice::ReadWrite)) Fail(11, file_.error());

    if (!fetcher_->Start(file_, name, size, hosts)) {
        while (!fetcher_->HeaderReady()) {
            if (stopping_ || fetcher_->Error() != 0) Fail(fetcher_->Error(), file_.error());
            Q_EMIT Loading(0.0, fetcher_->StatusText());
            QThread::msleep(kWaitMs);
        }
    }
    const ByteSource::Header header = ByteSource::ReadHeader(file_, fetcher_->FileLock());
    ThrowIfStopping();

    const qint64 readAhead = qint64(config ? config->pcache : 2) * 1048576;
    source_ = std::make_unique<ByteSource>(file_, *fetcher_, static_cast<PlayControl&>(*this),
                                           header.length, size, readAhead);
    auto reader = std::make_unique<Velq>(*source_);
    const int r = reader->Open();
    if (!reader->Format()) Fail(600);
    if (r < 0) Fail(602, r);
    const AVFormatContext* format = reader->Format();
    duration_ = int(format->duration / 1000000);
    const AVStream* audio = format->nb_streams > 0 ? format->streams[Velq::kAudioStream] : nullptr;
    {
        QMutexLocker locker(&indexLock_);
        expectedTotal_ = size + header.length;
        if (audio) {
            timeBaseNum_ = audio->time_base.num;
            timeBaseDen_ = audio->time_base.den > 0 ? audio->time_base.den : 1;
        }
        reader_ = std::move(reader);
    }

    for (unsigned i = 0; i < format->nb_streams; ++i) {
        ThrowIfStopping();
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            VideoPath::Settings settings;
            settings.gpu = config && config->vgpu;
            settings.quality = config ? config->vquality : 1;
            settings.viewWidth = viewWidth_;
            settings.viewHeight = viewHeight_;
            std::shared_ptr<const VideoOverlay> overlay;
            {
                QMutexLocker locker(&overlayLock_);
                overlay = overlay_;
            }
            if (!video_) video_ = std::make_unique<VideoPath>(*player_);
            video_->Setup(*stream, std::move(overlay), settings);
            continue;
        }
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        AudioPath::Settings settings;
        if (config) {
            settings.device = config->adevice;
            settings.rate = config->arate;
            settings.sample = config->asample;
            settings.mono = config->amono != 0;
        }
        if (!audio_) audio_ = std::make_unique<AudioPath>(clip_, *player_);
        rateChanged_ = false;
        volumeChanged_ = false;
        audio_->Setup(*stream, rate_, Volume(), settings);
    }
    ThrowIfStopping();
    opened_ = true;
    const bool video = video_ && video_->Ready();
    Q_EMIT Started(item.id, video ? video_->Width() : 0, video ? video_->Height() : 0);
}

double Decoder::Volume() const {
    const Config* config = Config::Get();
    return ((config ? config->aamp : 0) + 1) * gain_;
}

void Decoder::DecodeLoop() {
    packet_ = av_packet_alloc();
    if (!packet_) Fail(706, AVERROR(ENOMEM));
    while (!stopping_) {
        if (seekPending_) ApplySeek();
        ApplyRequests();
        av_packet_unref(packet_);
        const int r = reader_->ReadPacket(packet_);
        if (r < 0) {
            if (stopping_) break;
            if (r == AVERROR(EAGAIN)) continue;
            if (r != AVERROR_EOF) Fail(706, r);
            EndOfMedia();
            continue;
        }
        if (packet_->stream_index == Velq::kAudioStream)
            AudioPacket(*packet_);
        else if (packet_->stream_index == Velq::kVideoStream && video_)
            video_->Packet(*packet_, rate_, frameCount_);
    }
}

void Decoder::ApplySeek() {
    // With pictures the seek goes by the video stream (to a key picture, by the mode) and
    // the Player drops the old sound until the new picture; sound alone may start at any
    // row.
    const bool video = video_ && video_->Ready();
    const int index = video ? Velq::kVideoStream : Velq::kAudioStream;
    const AVStream* stream = reader_->Format()->streams[index];
    const AVRational tb = stream->time_base;
    int64_t t = int64_t(seekTarget_.load()) * tb.den / qMax(tb.num, 1);
    if (stream->duration > 0) t = qMin<int64_t>(t, stream->duration);
    t = qMax<int64_t>(t, 0);
    if (video) {
        reader_->Seek(index, t, seekMode_);
        video_->Flush();
        player_->Flush();
    } else {
        reader_->Seek(index, t, AVSEEK_FLAG_ANY);
    }
    if (audio_) audio_->Flush();
    reader_->Flush();
    frameCount_ = 0;
    seekPending_ = false;
    afterSeek_ = true;
}

void Decoder::ApplyRequests() {
    // Only the software path scales; the GPU surface scales as it draws.
    if (resizePending_.exchange(false) && video_ && video_->Ready() && video_->Software())
        video_->Resize(viewWidth_, viewHeight_);
    const bool ready = audio_ && audio_->Ready();
    if (rateChanged_.exchange(false) && ready) audio_->SetTempo(rate_);
    if (volumeChanged_.exchange(false) && ready) audio_->SetVolume(Volume());
}

void Decoder::EndOfMedia() {
    // What was decoded plays out before the item rewinds.
    while (player_->HasFrames() && !stopping_)
        QThread::msleep(kWaitMs);
    Q_EMIT Playing(-2, false);
    if (!stopping_ && player_->Running()) player_->SetPlaying(false);
    if (!seekPending_ && opened_) {
        seekTarget_ = 0;
        bool known;
        {
            QMutexLocker locker(&indexLock_);
            known = downloaded_ >= 0;
        }
        if (known) {
            seekMode_ = 0;
            seekPending_ = true;
            player_->Clear();
        }
    }
}

void Decoder::AudioPacket(const AVPacket& packet) {
    if (!audio_ || !audio_->Decode(packet)) return;
    const int second =
        int(int64_t(audio_->TimeBaseNum()) * packet.pts / qMax(audio_->TimeBaseDen(), 1));
    if (second != lastSecond_) {
        Q_EMIT Playing(second, afterSeek_);
        lastSecond_ = second;
        afterSeek_ = false;
    }
    audio_->Deliver();
}

void Decoder::Teardown() {
    player_->Stop();
    fetcher_->Finish();
    while (fetcher_->Active())
        QThread::msleep(kFetcherPollMs);
    file_.close();
    opened_ = false;
    if (audio_) audio_->Free();
    if (video_) video_->Free();
    {
        QMutexLocker locker(&indexLock_);
        reader_.reset();
    }
    source_.reset();
    av_packet_free(&packet_);
}
