#include "media/Player.h"

#include <QAudioOutput>
#include <QIODevice>
#include <QMutexLocker>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr unsigned long kPollMs = 3;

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

Player::Player(std::atomic<bool>& stopping, QObject* parent)
    : QThread(parent), stopping_(stopping) {}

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
    start(QThread::TimeCriticalPriority);
}

void Player::Stop() {
    QMutexLocker locker(&mutex_);
    running_ = false;
    playing_ = true;
    frameReady_.wakeOne();
    spaceFree_.wakeOne();
    resume_.wakeOne();
    ClearLocked();
    spaceFree_.wakeOne();
}

void Player::ClearLocked() {
    for (AVFrame* f : queue_)
        av_frame_free(&f);
    queue_.clear();
}

void Player::Push(AVFrame* frame) {
    QMutexLocker locker(&mutex_);
    if (int(queue_.size()) > kQueueLimit && running_) spaceFree_.wait(&mutex_);
    if (!running_) {
        av_frame_free(&frame);
        return;
    }
    queue_.push_back(frame);
    frameReady_.wakeOne();
}

void Player::Clear() {
    QMutexLocker locker(&mutex_);
    ClearLocked();
    spaceFree_.wakeOne();
}

void Player::Flush() {
    QMutexLocker locker(&mutex_);
    ClearLocked();
    flushed_ = true;
    resume_.wakeOne();
    spaceFree_.wakeOne();
}

void Player::SetPlaying(bool playing) {
    QMutexLocker locker(&mutex_);
    playing_ = playing;
    if (playing) resume_.wakeOne();
}

int Player::Count() const {
    QMutexLocker locker(&mutex_);
    return int(queue_.size());
}

bool Player::HasFrames() const {
    return running_ && (Count() > 0 || waiting_ > 0);
}

void Player::run() {
    flushed_ = false;
    const int frameBytes = format_.bytesPerFrame();
    auto out = std::make_unique<QAudioOutput>(device_, format_);
    // A short device buffer lets a pause, seek or stop be heard at once.
    out->setBufferSize(format_.sampleRate() * frameBytes / 10);
    QIODevice* device = out->start();
    if (!device || Failing(*out)) {
        const int error = device ? Error(*out) : int(QAudio::OpenError);
        out.reset();
        Fail(error);
        return;
    }
    const int period = qMax(out->periodSize(), frameBytes);
    // Fixed size: nothing in the loop allocates but the frames themselves.
    std::vector<char> fifo(size_t(2 * qMax(out->bufferSize(), period)));
    size_t filled = 0;

    // A picture is handed out when the sound decoded before it is heard, not when that
    // sound was written: the device takes sound in bursts, and pictures handed out in a
    // burst would be painted over one another before they reach the screen.
    using Clock = std::chrono::steady_clock;
    struct Due {
        AVFrame* frame;
        Clock::time_point at;
    };
    std::deque<Due> due;
    const double bytesPerUs = format_.sampleRate() * double(frameBytes) / 1e6;
    auto emitDue = [&] {
        const Clock::time_point now = Clock::now();
        while (!due.empty() && due.front().at <= now) {
            Q_EMIT Paint(due.front().frame);
            due.pop_front();
        }
        waiting_ = int(due.size());
    };
    auto dropDue = [&] {
        for (Due& d : due)
            av_frame_free(&d.frame);
        due.clear();
        waiting_ = 0;
    };
    // Waits on the condition (mutex_ held), at most until the next waiting picture is due.
    auto waitOn = [&](QWaitCondition& condition) {
        if (due.empty()) {
            condition.wait(&mutex_);
            return;
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(due.front().at - Clock::now());
        condition.wait(&mutex_, ulong(qMax<qint64>(ms.count(), 1)));
    };

    while (running_) {
        if (flushed_) dropDue(); // a seek: the waiting pictures belong to the old place
        emitDue();
        QMutexLocker locker(&mutex_);
        if (!playing_ && !flushed_) {
            // While paused the device still plays out what it holds, and the pictures
            // of that sound still come.
            waitOn(resume_);
            if (!playing_ && !flushed_) continue; // still paused
        }
        if (queue_.empty() && running_) waitOn(frameReady_);
        if (queue_.empty() || !running_) continue;
        AVFrame* frame = queue_.front();
        queue_.pop_front();
        spaceFree_.wakeOne();
        locker.unlock();

        if (frame->width != 0) {
            if (flushed_) {
                // The first picture after a seek shows at once, even while paused.
                dropDue();
                flushed_ = false;
                Q_EMIT Paint(frame);
                continue;
            }
            const qint64 buffered = qint64(out->bufferSize() - out->bytesFree()) + qint64(filled);
            due.push_back({frame, Clock::now() +
                                      std::chrono::microseconds(
                                          qint64(double(qMax<qint64>(buffered, 0)) / bytesPerUs))});
            emitDue();
            continue;
        }
        if (flushed_) {
            av_frame_free(&frame);
            continue;
        }
        if (Failing(*out)) {
            av_frame_free(&frame);
            break;
        }
        const size_t bytes = size_t(frameBytes) * size_t(qMax(frame->nb_samples, 0));
        if (filled + bytes <= fifo.size()) {
            std::memcpy(fifo.data() + filled, frame->data[0], bytes);
            filled += bytes;
        }
        av_frame_free(&frame);
        size_t taken = 0;
        while (filled - taken >= size_t(period) && running_) {
            // Polling keeps the thread responsive to a stop; a blocking write would not.
            while (out->bytesFree() < period && running_ && !Failing(*out)) {
                emitDue();
                QThread::msleep(kPollMs);
            }
            if (!running_ || Failing(*out)) break;
            device->write(fifo.data() + taken, period);
            taken += size_t(period);
        }
        if (Failing(*out)) break;
        if (taken > 0) {
            std::memmove(fifo.data(), fifo.data() + taken, filled - taken);
            filled -= taken;
        }
    }
    dropDue();
    const int error = running_ ? Error(*out) : 0;
    const bool failed = error != 0;
    out.reset();
    if (failed) Fail(error);
}

void Player::Fail(int error) {
    stopping_ = true;
    Stop();
    Q_EMIT Failed(4, error, QString());
}
