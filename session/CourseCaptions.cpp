/*
 * Fills the search index of the open course from its caption files, read one after another on a
 * worker thread. Opened asks for the files already stored and CaptionReady for later ones; both go
 * through Ask, and Took puts the answers into the index. The generation and the pending count are
 * reset together, so an answer from an earlier course can't disturb the count.
 */
#include "session/CourseCaptions.h"

#include "session/CaptionReader.h"
#include "session/OpenCourse.h"

CourseCaptions::CourseCaptions(OpenCourse* course, QObject* parent)
    : QObject(parent), course_(course), reader_(new CaptionReader) {
    // The reader's signal crosses threads, and a queued connection can carry just registered
    // types.
    qRegisterMetaType<QVector<Cue>>();
    thread_.setObjectName(QStringLiteral("captions"));
    reader_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, reader_, &QObject::deleteLater);
    connect(reader_, &CaptionReader::Read, this, &CourseCaptions::Took);
    connect(course_, &OpenCourse::Opened, this, &CourseCaptions::Opened);
    connect(course_, &OpenCourse::CaptionReady, this, &CourseCaptions::Ask);
    connect(course_, &OpenCourse::Left, this, [this] {
        ++generation_;
        pending_ = 0;
        index_.Clear();
        Q_EMIT Changed();
    });
    thread_.start();
}

CourseCaptions::~CourseCaptions() {
    thread_.quit();
    thread_.wait();
}

void CourseCaptions::Opened() {
    ++generation_;
    pending_ = 0;
    index_.Clear();
    const Outline& outline = course_->Model();
    for (int i = 0; i < outline.items.size(); ++i)
        for (const CaptionRef& ref : outline.items[i].caps)
            Ask(i, ref.lang);
    // With no file to read, Took will not run, so the emptied index is announced here.
    if (pending_ == 0) Q_EMIT Changed();
}

void CourseCaptions::Ask(int item, const QString& lang) {
    const QString path = course_->CaptionPath(item, lang);
    if (path.isEmpty()) return;
    ++pending_;
    QMetaObject::invokeMethod(reader_, "Take", Qt::QueuedConnection, Q_ARG(quint64, generation_),
                              Q_ARG(int, item), Q_ARG(QString, lang), Q_ARG(QString, path));
}

void CourseCaptions::Took(quint64 generation, int item, const QString& lang,
                          const QVector<Cue>& cues) {
    if (generation != generation_) return;
    index_.Set(item, lang, cues);
    if (--pending_ == 0) Q_EMIT Changed();
}
