/*
 * Swaps one frame pointer under a mutex and numbers each post, so views can tell a new picture
 * from one already taken.
 */
#include "media/PictureBox.h"

#include "media/StartTrace.h"

#include <QMutexLocker>

extern "C" {
#include <libavutil/frame.h>
}

PictureBox::PictureBox(QObject* parent) : QObject(parent) {}

PictureBox::~PictureBox() {
    av_frame_free(&frame_);
}

void PictureBox::Post(AVFrame* frame) {
    StartTrace::Note("first picture posted");
    AVFrame* old;
    {
        QMutexLocker locker(&lock_);
        old = frame_;
        frame_ = frame;
        ++count_;
    }
    // Freed outside the lock: the last reference may take the picture's buffers with it.
    av_frame_free(&old);
    // Emitted unlocked: a directly connected slot may call Take, which locks the non-recursive
    // mutex.
    Q_EMIT Posted();
}

void PictureBox::Clear() {
    AVFrame* old;
    {
        QMutexLocker locker(&lock_);
        old = frame_;
        // count_ stays: after post 5 and a Clear, the next picture is 6, still newer than a view's
        // 5.
        frame_ = nullptr;
    }
    av_frame_free(&old);
}

AVFrame* PictureBox::Take(quint64& seen) const {
    QMutexLocker locker(&lock_);
    if (!frame_ || count_ <= seen) return nullptr;
    seen = count_;
    // Cloned under the lock, before a concurrent Post can free frame_.
    return av_frame_clone(frame_);
}

quint64 PictureBox::Count() const {
    QMutexLocker locker(&lock_);
    return count_;
}
