#pragma once
#include "course/CaptionFile.h"
#include "course/Cue.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

// The captions of the item that plays, without widgets: it reads the caption file off the
// interface thread (a huge file must never hold the window up), keeps its cues, and says
// which cue is heard at the time it is given. A file that cannot be read, or holds no cue,
// leaves the track without captions and says so once. Interface thread, but for the read.
class CaptionTrack final : public QObject {
    Q_OBJECT
public:
    enum class State {
        None,    // the item has no captions
        Reading, // the file is being read
        Ready,   // cues to show
        Bad,     // the file could not be read or holds no cue
    };
    Q_ENUM(State)

    explicit CaptionTrack(QObject* parent = nullptr);
    ~CaptionTrack() override;

    // Reads the caption file at path; an empty path is an item without captions. A read
    // still under way for an earlier file is forgotten.
    void Load(const QString& path);
    // The time of what the learner sees or hears now, in milliseconds.
    void SetTime(qint64 ms);

    State state() const { return state_; }
    const QVector<Cue>& Cues() const { return file_.Cues(); }
    // The cue heard now, or -1.
    int Current() const { return current_; }
    QString Path() const { return path_; }

Q_SIGNALS:
    // The state changed (a read began or ended, or the item changed).
    void StateChanged(CaptionTrack::State state);
    // The cue heard now changed (-1: none).
    void CueChanged(int index);

private:
    void Read(int serial, const QString& path);
    void Done(int serial, const CaptionFile& file);
    void SetCurrent(int index);

    State state_ = State::None;
    QString path_;
    CaptionFile file_; // read, with cues, only when Ready
    int current_ = -1;
    qint64 time_ = -1;
    int serial_ = 0; // of the newest Load; reads of earlier ones are dropped
    QThread thread_;
    QObject* reader_; // lives in thread_
};
