#include "session/PlaySession.h"

#include "app/Config.h"
#include "library/PlaySetup.h"
#include "library/ProgressStore.h"
#include "library/WatchedStore.h"
#include "media/Decoder.h"
#include "media/PlayRequests.h"
#include "session/CourseServer.h"

#include <utility>

PlaySession::PlaySession(Decoder* decoder, CourseServer* server, QObject* parent)
    : QObject(parent), decoder_(decoder), server_(server) {
    connect(decoder_, &Decoder::Began, this, &PlaySession::OnBegan);
    connect(decoder_, &Decoder::Closed, this, &PlaySession::OnClosed);
    connect(decoder_, &Decoder::Playing, this, &PlaySession::OnPlaying);
    connect(decoder_, &Decoder::Started, this, [this](const QByteArray& id, int w, int h) {
        if (!Live() || id != media_.id) return;
        state_ = State::Playing;
        Q_EMIT Started(shown_, w, h);
    });
    connect(decoder_, &Decoder::Loading, this, [this](double fraction, const QString& text) {
        if (Live()) Q_EMIT Loading(fraction, text);
    });
    connect(decoder_, &Decoder::Downloading, this, [this](int seconds) {
        if (Live()) Q_EMIT Downloaded(seconds);
    });
    connect(decoder_, &Decoder::Error, this, [this](int type, int value, const QString& text) {
        if (!Live()) return; // a stopped play's, no longer the learner's concern
        Stop(Why::Failed);
        Q_EMIT Failed(type, value, text);
    });
}

void PlaySession::SetCourse(const QByteArray& lid, const QByteArray& cid) {
    lid_ = lid;
    cid_ = cid;
}

bool PlaySession::Play(const MediaItem& media, const ShownItem& shown, bool resume) {
    if (decoder_->PendingPlays() > 1) return false;
    Stop(Why::Switch);
    startAt_ = std::exchange(nextStart_, -1);
    media_ = media;
    shown_ = shown;
    positionKnown_ = false;
    savedTens_ = -1;
    dropped_ = -1;
    second_ = 0;
    spanStart_ = 0;
    state_ = State::Opening;
    Q_EMIT Wanted(media.id);
    PlaySettings settings = PlaySetup::Read(media);
    if (resume) settings.resume = ProgressStore::Position(media.id);
    ticket_ = decoder_->Play(media, settings);
    return true;
}

void PlaySession::Stop(Why why) {
    SetPlaying(Playback::kPause);
    if (!HasMedia()) return;
    // Only a play that has told where it is has a position to keep: a stop while it opens
    // must not overwrite the stored one with 0.
    if (positionKnown_) {
        StorePosition();
        KeepStretch(true);
    }
    spanStart_ = 0;
    second_ = 0;
    if (!spans_.IsEmpty()) {
        if (server_ && !lid_.isEmpty())
            server_->Report(lid_, cid_, -1, spans_.Payload(media_.id), why == Why::Close);
        spans_.Clear();
    }
    ticket_ = 0;
    positionKnown_ = false;
    ClearLoop();
    if (const int underWay = decoder_->Stop(why == Why::Close)) closing_.insert(underWay);
    state_ = closing_.isEmpty() ? State::Idle : State::Closing;
    Q_EMIT Position(0);
    Q_EMIT Stopped(why);
}

bool PlaySession::SetPlaying(int request) {
    playing_ = decoder_->SetPlaying(request);
    Q_EMIT PlayingChanged(playing_);
    return playing_;
}

void PlaySession::Seek(int second) {
    dropped_ = decoder_->Seek(second, Playback::kJump) ? -1 : second;
}

void PlaySession::FinishSeek(int second) {
    if (std::exchange(dropped_, -1) < 0) return; // the last one was taken: it is there
    decoder_->Seek(second, Playback::kJump, true);
}

void PlaySession::StepBack() {
    decoder_->Seek(second_ - 10, Playback::kStepBack);
}

void PlaySession::StepForward() {
    decoder_->Seek(second_ + 10, Playback::kStepForward);
}

int PlaySession::ChapterTarget(const Chapters& chapters, int second, bool next) {
    if (next) {
        for (const Chapter& chapter : chapters)
            if (chapter.start > second) return chapter.start;
        return -1;
    }
    int target = 0;
    for (const Chapter& chapter : chapters)
        if (chapter.start <= second - kChapterGrace) target = chapter.start;
    return target;
}

void PlaySession::NextChapter() {
    if (!HasMedia()) return;
    const int target = ChapterTarget(shown_.chapters, second_, true);
    if (target >= 0) decoder_->Seek(target, Playback::kJump);
}

void PlaySession::PreviousChapter() {
    if (HasMedia()) decoder_->Seek(ChapterTarget(shown_.chapters, second_, false), Playback::kJump);
}

void PlaySession::Restart() {
    if (HasMedia()) decoder_->Seek(0, Playback::kJump);
}

void PlaySession::MarkLoop() {
    // Only a play that has said where it is has a second to mark.
    if (state_ != State::Playing || !positionKnown_) return;
    loop_.Mark(second_);
    Q_EMIT LoopChanged(loop_.Start(), loop_.End());
}

void PlaySession::JumpTo(int second) {
    if (HasMedia()) decoder_->Seek(second, Playback::kPrecise, true);
}

void PlaySession::ClearLoop() {
    if (!loop_.Marked()) return;
    loop_.Clear();
    Q_EMIT LoopChanged(-1, -1);
}

bool PlaySession::Repeat(int second) {
    const int start = loop_.JumpFrom(second);
    if (start < 0) return false;
    // In the place of any seek still waiting: the stretch wins over a step that came late.
    decoder_->Seek(start, Playback::kPrecise, true);
    return true;
}

double PlaySession::SetRate(int position) {
    if (Config* config = Config::Get()) config->prate = position; // stored on close
    const double rate = RateOf(position);
    decoder_->SetRate(rate);
    return rate;
}

void PlaySession::SetVolume(int value) {
    if (Config* config = Config::Get()) config->pgain = value; // stored on close
    decoder_->SetGain(value / 100.0);
}

void PlaySession::WhenReleased(const std::function<void()>& done) {
    if (closing_.isEmpty())
        done();
    else
        released_.append(done);
}

void PlaySession::OnBegan(int ticket) {
    reporting_ = ticket;
}

void PlaySession::OnClosed() {
    closing_.remove(reporting_);
    reporting_ = 0;
    if (!closing_.isEmpty()) return;
    if (state_ == State::Closing) state_ = State::Idle;
    const QList<std::function<void()>> waiting = released_;
    released_.clear();
    for (const auto& done : waiting)
        done();
}

void PlaySession::OnPlaying(int second, bool seeked) {
    // A late report of a stopped play would give the next item its position.
    if (!Live()) return;
    if (second == Playback::kNewPlay) {
        SetPlaying(Playback::kResume);
        Q_EMIT Opened();
    } else if (second < 0) {
        // A stretch that ends with the item goes round as well, and plays on.
        if (loop_.Closed() && decoder_->Seek(loop_.Start(), Playback::kPrecise, true)) {
            SetPlaying(Playback::kResume);
            return;
        }
        SetPlaying(Playback::kPause);
        Q_EMIT Ended();
    } else {
        if (seeked) {
            if (positionKnown_) KeepStretch(true);
            spanStart_ = second;
        }
        second_ = second;
        positionKnown_ = true;
        if (startAt_ >= 0) decoder_->Seek(std::exchange(startAt_, -1), Playback::kPrecise, true);
        Q_EMIT Position(second);
        // A crash or a power cut loses at most ten seconds of the learner's place.
        if (second / 10 != savedTens_) {
            savedTens_ = second / 10;
            StorePosition();
            // So is the stretch so far, which the item's progress shows as it grows.
            KeepStretch(false);
        }
        Repeat(second);
    }
}

void PlaySession::StorePosition() {
    ProgressStore::SetPosition(media_.id, second_);
}

void PlaySession::KeepStretch(bool ended) {
    QPair<qint16, qint16> pair;
    if (!WatchedSpans::Round(spanStart_, second_, &pair)) return;
    if (ended) spans_.Add(spanStart_, second_);
    // Merged with what was kept of the item before: a stretch seen again counts once.
    WatchedStore::Add(media_.id, {pair.first, pair.second});
    Q_EMIT Watched(media_.id);
}
