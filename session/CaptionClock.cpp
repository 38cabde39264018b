#include "session/CaptionClock.h"

#include <algorithm>

namespace {
// How often a sound item's captions look at the time: a caption appears within a tenth of
// a second of its start, well under what a reader notices.
constexpr int kSoundTick = 100;
} // namespace

CaptionClock::CaptionClock(QObject* parent) : QObject(parent) {
    tick_.setInterval(kSoundTick);
    connect(&tick_, &QTimer::timeout, this, &CaptionClock::Tick);
}

void CaptionClock::Start(bool sound) {
    sound_ = sound;
    base_ = -1;
    limit_ = -1;
    since_.invalidate();
    tick_.stop();
}

void CaptionClock::Picture(qint64 ms) {
    if (sound_) return;
    Q_EMIT Time(ms);
}

void CaptionClock::Second(int second) {
    if (!sound_ || second < 0) return;
    base_ = qint64(second) * 1000;
    limit_ = base_ + 999;
    since_.start();
    if (playing_ && !tick_.isActive()) tick_.start();
    Q_EMIT Time(base_);
}

void CaptionClock::SetPlaying(bool playing) {
    if (!sound_) {
        playing_ = playing;
        return;
    }
    // Paused, the time stays where the sound stopped.
    base_ = Now();
    since_.start();
    playing_ = playing;
    if (playing_ && base_ >= 0)
        tick_.start();
    else
        tick_.stop();
}

void CaptionClock::SetRate(double rate) {
    if (sound_) {
        base_ = Now();
        since_.start();
    }
    rate_ = rate;
}

qint64 CaptionClock::Now() const {
    if (base_ < 0 || !playing_ || !since_.isValid()) return base_;
    return std::min(limit_, base_ + qint64(double(since_.elapsed()) * rate_));
}

void CaptionClock::Tick() {
    const qint64 now = Now();
    if (now >= 0) Q_EMIT Time(now);
}
