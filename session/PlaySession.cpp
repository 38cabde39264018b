#include "session/PlaySession.h"

#include "app/Config.h"
#include "library/PlaySetup.h"
#include "library/ProgressStore.h"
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
        if (startAt_ >= 0) SeekOnStart(std::exchange(startAt_, -1));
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

bool PlaySession::Play(const MediaItem& media, const ShownItem& shown) {
    if (decoder_->PendingPlays() > 1) return false;
    Stop(Why::Switch);
    media_ = media;
    shown_ = shown;
    positionKnown_ = false;
    savedTens_ = -1;
    dropped_ = -1;
    startAt_ = -1;
    second_ = 0;
    spanStart_ = 0;
    state_ = State::Opening;
    Q_EMIT Wanted(media.id);
    ticket_ = decoder_->Play(media, PlaySetup::Read(media));
    return true;
}

void PlaySession::Stop(Why why) {
    SetPlaying(Playback::kPause);
    if (!HasMedia()) return;
    // Only a play that has told where it is has a position to keep: a stop while it opens
    // must not overwrite the stored one with 0.
    if (positionKnown_) {
        StorePosition();
        spans_.Add(spanStart_, second_);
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

void PlaySession::SeekOnStart(int second) {
    if (state_ == State::Opening) {
        startAt_ = second;
        return;
    }
    if (state_ != State::Playing) return;
    Seek(second);
    if (!playing_) SetPlaying(Playback::kResume);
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

double PlaySession::SetRate(int position) {
    if (Config* config = Config::Get()) config->prate = position; // stored on close
    const double rate = (position + 5) / 10.0;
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
        SetPlaying(Playback::kPause);
        Q_EMIT Ended();
    } else {
        if (seeked) {
            if (positionKnown_) spans_.Add(spanStart_, second_);
            spanStart_ = second;
        }
        second_ = second;
        positionKnown_ = true;
        Q_EMIT Position(second);
        // A crash or a power cut loses at most ten seconds of the learner's place.
        if (second / 10 != savedTens_) {
            savedTens_ = second / 10;
            StorePosition();
        }
    }
}

void PlaySession::StorePosition() {
    ProgressStore::SetPosition(media_.id, second_);
}
