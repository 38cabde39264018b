/*
 * Loads one caption file at a time on a low-priority thread and turns the play's time into the
 * index of the cue heard. Load numbers each request, Read works on that thread and posts its
 * result, and Done takes the result on this object's own thread. A time that arrives before the
 * cues is kept and applied once they are there.
 */
#include "session/CaptionTrack.h"

CaptionTrack::CaptionTrack(QObject* parent) : QObject(parent), reader_(new QObject) {
    thread_.setObjectName(QStringLiteral("captions"));
    reader_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, reader_, &QObject::deleteLater);
    thread_.start(QThread::LowPriority);
}

CaptionTrack::~CaptionTrack() {
    // A read under way ends first; its answer, queued to this object, goes with it.
    thread_.quit();
    thread_.wait();
}

void CaptionTrack::Load(const QString& path) {
    const int serial = ++serial_;
    path_ = path;
    file_ = CaptionFile();
    time_ = -1;
    SetCurrent(-1);
    state_ = path.isEmpty() ? State::None : State::Reading;
    Q_EMIT StateChanged(state_);
    if (path.isEmpty()) return;
    QMetaObject::invokeMethod(
        reader_, [this, serial, path] { Read(serial, path); }, Qt::QueuedConnection);
}

void CaptionTrack::Read(int serial, const QString& path) {
    // On the reader's thread: touches nothing of this object but its queued answer.
    const CaptionFile file = CaptionFile::Read(path);
    QMetaObject::invokeMethod(
        this, [this, serial, file] { Done(serial, file); }, Qt::QueuedConnection);
}

void CaptionTrack::Done(int serial, const CaptionFile& file) {
    // Two quick Loads get serials 1 and 2; the answer to 1 arrives late and must not replace the
    // newer file's state.
    if (serial != serial_) return;
    const bool ok = file.Ok() && !file.Cues().isEmpty();
    if (ok) file_ = file;
    state_ = ok ? State::Ready : State::Bad;
    Q_EMIT StateChanged(state_);
    // After StateChanged, so listeners can fetch the new cues before they are given an index into
    // them.
    if (time_ >= 0) SetCurrent(file_.At(time_));
}

void CaptionTrack::SetTime(qint64 ms) {
    time_ = ms;
    if (state_ == State::Ready) SetCurrent(file_.At(ms));
}

void CaptionTrack::SetCurrent(int index) {
    if (index == current_) return;
    current_ = index;
    Q_EMIT CueChanged(index);
}
