#pragma once
#include "course/CaptionIndex.h"

#include <QObject>
#include <QThread>

class CaptionReader;
class OpenCourse;

// The words said in the open course, for its search: when a course opens, every caption
// file its items have stored is read (on a thread of its own) into the index, and each
// file the refresh brings later joins it. Leaving the course empties it. Interface thread.
class CourseCaptions final : public QObject {
    Q_OBJECT
public:
    explicit CourseCaptions(OpenCourse* course, QObject* parent = nullptr);
    // Ends the reader's thread, after the file it reads.
    ~CourseCaptions() override;

    const CaptionIndex& Index() const { return index_; }
    // Files asked for and not yet read.
    int Pending() const { return pending_; }

Q_SIGNALS:
    // The index changed and no file is left to read (it comes once for a course's files).
    void Changed();

private:
    void Opened();
    void Ask(int item, const QString& lang);
    void Took(quint64 generation, int item, const QString& lang, const QVector<Cue>& cues);

    OpenCourse* const course_;
    QThread thread_;
    CaptionReader* reader_; // lives on thread_
    CaptionIndex index_;
    quint64 generation_ = 0; // a course's files; answers for an older one are dropped
    int pending_ = 0;
};
