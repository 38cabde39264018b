#include "media/Player.h"

#include "media/Errors.h"
#include "media/PictureBox.h"
#include "media/StartTrace.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QMutexLocker>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
bool IsPicture(const AVFrame* frame) {
    return frame->width != 0;
}

// The device reports its free space in steps as the sound server asks for more; a wait
// that ends before the step came looks again this much later.
constexpr std::chrono::microseconds kRecheck{1000};

// The device buffer asked for: a tenth of a second.
constexpr int kAskedPerSecond = 10;

// The output's error, underruns aside. A stream whose device went away reports no error
// on every backend; it only stops taking bytes (a negative free count): that is the
// device failing as a whole.
int Error(const QAudioOutput& out) {
    const QAudio::Error e = out.error();
    if (e != QAudio::NoError && e != QAudio::UnderrunError) return int(e);
    return out.bytesFree() < 0 ? int(QAudio::FatalError) : 0;
}

bool Failing(const QAudioOutput& out) {
    return Error(out) != 0;
}
} // namespace

Player::Player(PictureBox& pictures, QObject* parent) : QThread(parent), pictures_(pictures) {}

Player::~Player() {
    Stop();
    wait();
}

void Player::Begin(const QAudioDeviceInfo& device, const QAudioFormat& format) {
    wait();
    device_ = device;
    format_ = format;
    running_ = true;
    playing_ = true;
    failed_ = false;
    start(QThread::TimeCriticalPriority);
}

void Player::Stop() {
    QMutexLocker locker(&mutex_);
    running_ = false;
    playing_ = true;
    drain_ = false;
    frameReady_.wakeOne();
    spaceFree_.wakeOne();
    resume_.wakeOne();
    ClearLocked();
    spaceFree_.wakeOne();
}

void Player::ClearLocked() {
    for (Queued& q : queue_)
        av_frame_free(&q.frame);
    queue_.clear();
    queuedPictures_ = 0;
}

void Player::DropOlderLocked() {
    const int serial = serial_;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->serial >= serial) {
            ++it;
            continue;
        }
        if (IsPicture(it->frame)) --queuedPictures_;
        av_frame_free(&it->frame);
        it = queue_.erase(it);
    }
}

bool Player::FullLocked(bool picture) const {
    return int(queue_.size()) > kQueueLimit ||
           (picture && queuedPictures_ + waiting_ > pictureLimit_);
}

void Player::Push(AVFrame* frame, int serial) {
    QMutexLocker locker(&mutex_);
    const bool picture = IsPicture(frame);
    if (FullLocked(picture) && running_ && serial >= serial_) spaceFree_.wait(&mutex_);
    // A seek during the wait makes this frame one of the old place's.
    if (!running_ || serial < serial_) {
        av_frame_free(&frame);
        return;
    }
    queue_.push_back({frame, serial});
    if (picture) ++queuedPictures_;
    frameReady_.wakeOne();
}

bool Player::WaitForRoom(unsigned long ms) {
    QMutexLocker locker(&mutex_);
    // The next frame may be a picture: room for one is room for either.
    if (!FullLocked(true) || !running_) return true;
    spaceFree_.wait(&mutex_, ms);
    return !FullLocked(true) || !running_;
}

void Player::Clear() {
    QMutexLocker locker(&mutex_);
    ClearLocked();
    spaceFree_.wakeOne();
}

void Player::Drop(int serial) {
    QMutexLocker locker(&mutex_);
    if (serial > serial_) serial_ = serial;
    drain_ = false;
    DropOlderLocked();
    spaceFree_.wakeOne();
}

void Player::Flush(int serial) {
    QMutexLocker locker(&mutex_);
    if (serial > serial_) serial_ = serial;
    drain_ = false;
    DropOlderLocked();
    flushed_ = true;
    resume_.wakeOne();
    spaceFree_.wakeOne();
}

void Player::Drain() {
    QMutexLocker locker(&mutex_);
    if (!running_) return;
    drain_ = true;
    frameReady_.wakeOne();
}

void Player::SetPlaying(bool playing) {
    QMutexLocker locker(&mutex_);
    playing_ = playing;
    resume_.wakeOne();
}

int Player::Count() const {
    QMutexLocker locker(&mutex_);
    return int(queue_.size());
}

void Player::SetPictureRate(double perSecond) {
    QMutexLocker locker(&mutex_);
    pictureRate_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
    const double fifth = std::ceil(pictureRate_ / 5);
    pictureLimit_ = fifth > kPictureLimit ? int(qMin(fifth, double(kQueueLimit))) : kPictureLimit;
    spaceFree_.wakeOne();
}

int Player::Pictures() const {
    QMutexLocker locker(&mutex_);
    return queuedPictures_;
}

bool Player::HasFrames() const {
    return running_ && (Count() > 0 || waiting_ > 0 || drain_);
}

void Player::run() {
    flushed_ = false;
    if (!OpenOutput()) return;
    while (running_) {
        Queued next{nullptr, 0};
        if (!NextFrame(next)) {
            if (drain_ && playing_ && Count() == 0 && !WriteRest()) break;
            continue;
        }
        if (IsPicture(next.frame)) {
            Picture(next);
            continue;
        }
        if (!Sound(next.frame)) break;
    }
    DropDue();
    const int error = running_ ? Error(*out_) : 0;
    out_.reset();
    sink_ = nullptr;
    if (error != 0) Fail(error);
}

bool Player::OpenOutput() {
    frameBytes_ = format_.bytesPerFrame();
    StartTrace::Note("sound device opening");
    out_ = std::make_unique<QAudioOutput>(device_, format_);
    // A short device buffer lets a pause, seek or stop be heard at once.
    asked_ = qint64(format_.sampleRate()) * frameBytes_ / kAskedPerSecond;
    out_->setBufferSize(int(asked_));
    sink_ = out_->start();
    if (!sink_ || Failing(*out_)) {
        const int error = sink_ ? Error(*out_) : int(QAudio::OpenError);
        out_.reset();
        sink_ = nullptr;
        Fail(error);
        return false;
    }
    period_ = qMax(out_->periodSize(), frameBytes_);
    fifo_.assign(size_t(2 * qMax(out_->bufferSize(), period_)), 0);
    filled_ = 0;
    written_ = 0;
    played_ = 0;
    soundAtLastPicture_ = -1;
    bytesPerUs_ = format_.sampleRate() * double(frameBytes_) / 1e6;
    StartTrace::Note("sound device open");
    // The device decides its buffer; a shared-mode device may hold half a second.
    longDevice_ = out_->bufferSize() > asked_ + frameBytes_;
    wellFed_ = false;
    return true;
}

bool Player::NextFrame(Queued& next) {
    if (flushed_) DropDue(); // a seek: the waiting pictures belong to the old place
    PostDue();
    QMutexLocker locker(&mutex_);
    if (!playing_ && !flushed_) {
        // While paused the device still plays out what it holds, and the pictures of that
        // sound still come.
        WaitOn(resume_);
        if (!playing_ && !flushed_) return false; // still paused
    }
    // The rest of the sound is written once nothing is queued before it.
    if (queue_.empty() && running_ && !drain_) WaitOn(frameReady_);
    if (queue_.empty() || !running_) return false;
    // Paused while it waited for a frame (as at the end of an item, which rewinds and
    // decodes on): the frame waits for the resume.
    if (!playing_ && !flushed_) return false;
    next = queue_.front();
    queue_.pop_front();
    if (IsPicture(next.frame)) --queuedPictures_;
    spaceFree_.wakeOne();
    if (next.serial < serial_) {
        av_frame_free(&next.frame);
        return false;
    }
    return true;
}

// A picture is handed out when the sound decoded before it is heard, not when that sound
// was written: the device takes sound in bursts, and pictures handed out in a burst would
// be painted over one another before they reach the screen.
void Player::Picture(const Queued& picture) {
    if (flushed_) {
        // The first picture after a seek shows at once, even while paused.
        DropDue();
        {
            // Under the lock a seek sets the flag with: a seek that came after this picture
            // was taken keeps its flag, and the picture, now an old place's, goes.
            QMutexLocker locker(&mutex_);
            if (picture.serial < serial_) {
                AVFrame* old = picture.frame;
                av_frame_free(&old);
                return;
            }
            flushed_ = false;
        }
        pictures_.Post(picture.frame);
        return;
    }
    const qint64 buffered = Buffered();
    Clock::time_point at =
        Clock::now() + std::chrono::microseconds(qint64(double(buffered) / bytesPerUs_));
    // The pictures the decoder kept back to reorder them come at the item's end, after all
    // its sound: with no sound between them they would fall due at once and only the last
    // would be seen. Each gets its own turn, a picture's time after the one before.
    const qint64 sound = written_ + qint64(filled_);
    if (sound == soundAtLastPicture_) {
        double perSecond;
        {
            QMutexLocker locker(&mutex_);
            perSecond = pictureRate_;
        }
        if (perSecond > 0)
            at = qMax(at, lastDue_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1 / perSecond)));
    }
    soundAtLastPicture_ = sound;
    lastDue_ = at;
    due_.push_back({picture.frame, picture.serial, at});
    PostDue();
}

// The device's free space grows in steps as the sound server asks for more, and the
// larger its buffer, the larger the steps: on a device that holds half a second, what it
// reports lags what it played by up to a tenth of a second, and the pictures timed by it
// would come in bursts (one shown, the next painted over it). Between its reports the
// device plays on at its rate, so what it played is at least that much more than at the
// last look: and never more than what it was given.
qint64 Player::Buffered() {
    const Clock::time_point now = Clock::now();
    qint64 played = written_ - qMax<qint64>(out_->bufferSize() - out_->bytesFree(), 0);
    if (played_ > 0) {
        const double us = std::chrono::duration<double, std::micro>(now - playedAt_).count();
        played = qMax(played, played_ + qint64(us * bytesPerUs_));
    }
    played_ = qBound<qint64>(0, played, written_);
    playedAt_ = now;
    const qint64 buffered = written_ - played_ + qint64(filled_);
    wellFed_ = longDevice_ && buffered > asked_;
    return buffered;
}

bool Player::Sound(AVFrame* frame) {
    if (flushed_) {
        av_frame_free(&frame);
        return true;
    }
    if (Failing(*out_)) {
        av_frame_free(&frame);
        return false;
    }
    const size_t bytes = size_t(frameBytes_) * size_t(qMax(frame->nb_samples, 0));
    if (filled_ + bytes <= fifo_.size()) {
        std::memcpy(fifo_.data() + filled_, frame->data[0], bytes);
        filled_ += bytes;
    }
    av_frame_free(&frame);
    size_t taken = 0;
    while (filled_ - taken >= size_t(period_) && running_) {
        if (!WaitForDevice(period_)) break;
        written_ += sink_->write(fifo_.data() + taken, period_);
        StartTrace::Note("first sound written");
        taken += size_t(period_);
    }
    if (Failing(*out_)) return false;
    if (longDevice_) Buffered();
    if (taken > 0) {
        std::memmove(fifo_.data(), fifo_.data() + taken, filled_ - taken);
        filled_ -= taken;
    }
    return true;
}

bool Player::WriteRest() {
    // A seek during the wait cancels the drain: the rest is the old place's sound.
    if (filled_ > 0 && running_ && WaitForDevice(int(filled_)) && drain_) {
        written_ += sink_->write(fifo_.data(), qint64(filled_));
        filled_ = 0;
    }
    {
        QMutexLocker locker(&mutex_);
        // Frames queued since (a seek cancels the drain) play first; the drain is over.
        drain_ = false;
    }
    return !Failing(*out_);
}

// The device takes sound at its rate, so the time until it has room is known from what it
// lacks: the thread sleeps that long on the resume condition, which a stop wakes at once,
// and no longer than until the next picture falls due. A blocking write would not wake for
// a stop; polling would wake hundreds of times a second for nothing. After a seek it also
// wakes for the frames queued at the new place, to show the first new picture at once.
bool Player::WaitForDevice(int bytes) {
    for (;;) {
        // After a seek the waiting pictures are the old place's: they go now, not when they
        // fall due, so that they do not hold the picture bound against the new place's.
        if (flushed_) DropDue();
        PostDue();
        if (!running_ || Failing(*out_)) return false;
        const int lack = bytes - int(out_->bytesFree());
        if (lack <= 0) return true;
        auto wait = std::chrono::microseconds(qint64(double(lack) / bytesPerUs_)) + kRecheck;
        if (!due_.empty())
            wait = qMin(wait, std::chrono::duration_cast<std::chrono::microseconds>(
                                  due_.front().at - Clock::now()));
        Queued first{nullptr, 0};
        {
            QMutexLocker locker(&mutex_);
            if (!running_) return false;
            // After a seek the first new picture does not wait behind the old place's
            // sound: the device may take tens of milliseconds to make room for it.
            if (flushed_) first = TakeFirstPictureLocked();
            if (!first.frame)
                (flushed_ ? frameReady_ : resume_)
                    .wait(&mutex_, QDeadlineTimer(wait, Qt::PreciseTimer));
        }
        if (first.frame) Picture(first);
    }
}

Player::Queued Player::TakeFirstPictureLocked() {
    Queued picture{nullptr, 0};
    bool taken = false;
    while (!queue_.empty() && !picture.frame) {
        Queued front = queue_.front();
        queue_.pop_front();
        taken = true;
        if (IsPicture(front.frame)) --queuedPictures_;
        if (front.serial >= serial_ && IsPicture(front.frame))
            picture = front;
        else
            av_frame_free(&front.frame);
    }
    if (taken) spaceFree_.wakeOne();
    return picture;
}

void Player::PostDue() {
    const Clock::time_point now = Clock::now();
    while (!due_.empty() && due_.front().at <= now) {
        Due d = due_.front();
        due_.pop_front();
        if (d.serial < serial_)
            av_frame_free(&d.frame);
        else
            pictures_.Post(d.frame);
    }
    SetWaiting(int(due_.size()));
}

void Player::DropDue() {
    for (Due& d : due_)
        av_frame_free(&d.frame);
    due_.clear();
    SetWaiting(0);
}

void Player::SetWaiting(int count) {
    if (count == waiting_) return;
    // Under the mutex, so that a producer that found too many pictures held cannot miss
    // the wake.
    QMutexLocker locker(&mutex_);
    const bool fewer = count < waiting_;
    waiting_ = count;
    if (fewer) spaceFree_.wakeOne();
}

void Player::WaitOn(QWaitCondition& condition) {
    if (due_.empty()) {
        condition.wait(&mutex_);
        return;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(due_.front().at - Clock::now());
    condition.wait(&mutex_, ulong(qMax<qint64>(ms.count(), 1)));
}

void Player::Fail(int error) {
    failed_ = true;
    Stop();
    Q_EMIT Failed(Err::kAudioOutput, error, QString());
}
