/*
 * Takes a course from its library row to an open outline and back to idle, and turns a chosen item
 * into a text, an exam or a play. An opening reads the row, waits for the server's refresh and
 * then builds the outline. Selections, retries and jumps to an exam meet in Choose, which stops
 * the old item, checks the prerequisite and then announces the new one. The stored indexes refer
 * to the present outline, so they are reset when it is rebuilt. Work that finishes later compares
 * what it captured with the present state before it acts.
 */
#include "session/OpenCourse.h"

#include "course/CourseJson.h"
#include "downloads/DownloadQueue.h"
#include "library/CourseLibrary.h"
#include "library/CourseProgress.h"
#include "library/WatchedStore.h"
#include "media/CacheName.h"
#include "media/Decoder.h"
#include "media/Downloader.h"
#include "media/Errors.h"
#include "media/PlayRequests.h"
#include "media/TraceTimes.h"
#include "session/CourseServer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <limits>
#include <utility>

OpenCourse::OpenCourse(PlaySession* session, CourseServer* server, QObject* parent)
    : QObject(parent), session_(session), server_(server) {
    // An engine failure ends the item, not the course.
    connect(session_, &PlaySession::Failed, this, [this] {
        // A text or an exam does not depend on the engine and stays current. For media, clearing
        // current_ also lets the same item be chosen again, which Choose would otherwise ignore.
        if (current_ >= 0 && outline_.items[current_].kind == Outline::kMedia) SetCurrent(-1);
        currentExam_ = -1;
    });
    connect(session_, &PlaySession::Watched, this, [this](const QByteArray& item) {
        const int index = IndexOf(item);
        if (index >= 0) Q_EMIT Progressed(index);
    });
}

const Outline::Item* OpenCourse::Item(int index) const {
    return index >= 0 && index < outline_.items.size() ? &outline_.items[index] : nullptr;
}

int OpenCourse::IndexOf(const QByteArray& item) const {
    // Leaving a course does not clear outline_, so outside Open the outline may be that of a
    // course already left, and no identifier may match in it.
    if (state_ != State::Open || item.isEmpty()) return -1;
    for (int i = 0; i < outline_.items.size(); ++i)
        if (outline_.items[i].id == item) return i;
    return -1;
}

int OpenCourse::Share(int index) const {
    const Outline::Item* item = Item(index);
    return item ? CourseProgress::Share(*item) : 0;
}

int OpenCourse::ResumeIndex() const {
    const int last = IndexOf(WatchedStore::LastPlayed(lid_, cid_));
    // The item played last counts only while the outline still has it and no exam closes it. If it
    // is gone and item 0 is closed but item 1 is not, the result is 1.
    if (last >= 0 && !Closed(last)) return last;
    for (int i = 0; i < outline_.items.size(); ++i)
        if (!Closed(i)) return i;
    return -1;
}

bool OpenCourse::IsPassed(int index) const {
    const Outline::Item* item = Item(index);
    return item && item->passed;
}

QString OpenCourse::Title() const {
    return CourseJson::Text(info_.value(QStringLiteral("name")));
}

QString OpenCourse::Picture() const {
    return CourseJson::Text(info_.value(QStringLiteral("img")));
}

ShownItem OpenCourse::Shown(const Outline::Item& item) {
    ShownItem shown;
    shown.id = item.id;
    shown.name = item.name;
    shown.duration = item.seconds;
    shown.chapters = item.chapters;
    shown.audio = item.audio;
    shown.picture = item.img;
    return shown;
}

void OpenCourse::Open(const QByteArray& lid, const QByteArray& cid) {
    if (state_ != State::Idle) return; // one at a time; an open course is left first
    state_ = State::Opening;
    TraceTimes::Mark("course open asked");
    lid_ = lid;
    cid_ = cid;
    Q_EMIT Opening();

    CourseLibrary::Row row;
    QSqlError error;
    const bool found = CourseLibrary::Read(lid, cid, &row, &error);
    // The database's own dialog opens; the opening stays where it is until the reset.
    if (error.type() != QSqlError::NoError) {
        Q_EMIT DbFailed(error);
        return;
    }
    if (!found) {
        CourseLibrary::RemoveEnrolment(lid);
        // Idle must be set before the signal: Open ignores calls in any other state, so a handler
        // could not open another course.
        state_ = State::Idle;
        Q_EMIT Gone();
        return;
    }
    const QString path = row.path;
    server_->Refresh(lid, cid, row.sync, CourseJson::Info(row.info), CourseJson::Data(row.data),
                     [this, path, lid, cid](const CourseServer::Refreshed& reply) {
                         // An answer for an opening that was given up meanwhile.
                         if (state_ != State::Opening || lid != lid_ || cid != cid_) return;
                         TraceTimes::Mark("course refresh answered");
                         Refreshed(reply.status, reply.info, reply.data, reply.digest, path);
                     });
}

void OpenCourse::Continue(const QByteArray& lid, const QByteArray& cid) {
    if (state_ != State::Idle) return;
    // Must come before Open, because Refreshed takes the flag: an answer arriving within the call
    // would otherwise open the course without going on.
    continue_ = true;
    Open(lid, cid);
    // The opening ended at once (the row is gone) or waits for the reset: nothing to go
    // on with later.
    if (state_ != State::Opening) continue_ = false;
}

void OpenCourse::Retry() {
    if (!lid_.isEmpty()) Open(lid_, cid_);
}

void OpenCourse::Refreshed(int status, const QJsonObject& info, const QJsonArray& data,
                           const QByteArray& digest, const QString& path) {
    // Taken before the status is judged, so a refused opening does not leave the flag set for
    // whichever course is opened next.
    const bool resume = std::exchange(continue_, false);
    if (CourseServer::Refused(status)) {
        state_ = State::Idle;
        Q_EMIT OpenFailed(status, 0, QString());
        return;
    }
    // Stored before Digest is read back for the download base below, so a new digest takes effect
    // in this opening. A reply without one leaves the stored digest in use.
    if (!digest.isEmpty()) CourseLibrary::SetDigest(lid_, cid_, digest);
    user_ = CourseLibrary::User(lid_);
    info_ = info;
    folder_.setPath(path);
    folder_.mkpath(QStringLiteral("data"));
    session_->Engine()->SetCourse(folder_.path(),
                                  Downloader::Base(lid_, CourseLibrary::Digest(lid_, cid_), cid_));
    session_->SetCourse(lid_, cid_);

    QStringList passed;
    for (const QJsonValue& exam : CourseJson::Array(user_.value(QStringLiteral("exams"))))
        passed << CourseJson::Text(exam);
    outline_ = Outline::Build(data, passed);
    current_ = -1;
    currentExam_ = -1;
    attempt_ = -1;
    lastMedia_ = -1;
    // Set before Opened goes out, so a handler can select an item at once; Choose refuses in the
    // other states.
    state_ = State::Open;
    Q_EMIT Opened();

    // The picture may come after the learner has left for another course: it then belongs
    // to nobody on screen.
    const QString images = ImageFolder();
    const QString picture = Picture();
    server_->Image(images, picture, [this, images, picture] {
        if (state_ == State::Open && ImageFolder() == images) Q_EMIT PictureReady(picture);
    });
    server_->Images(images, data);
    // A caption that arrives after the learner has left (or opened the course again)
    // belongs to nobody on screen.
    const quint64 opening = ++openings_;
    server_->Captions(images, outline_, [this, opening](int item, const QString& lang) {
        if (state_ == State::Open && opening == openings_) Q_EMIT CaptionReady(item, lang);
    });
    CourseLibrary::SetLast(lid_, cid_, QDateTime::currentMSecsSinceEpoch());
    // Comes last, when the handlers of Opened have run. With nothing to resume the index is -1,
    // which Choose ignores.
    if (resume) Choose(ResumeIndex(), true);
}

QString OpenCourse::CaptionPath(int item, const QString& lang) const {
    const Outline::Item* entry = Item(item);
    if (!entry) return QString();
    for (const CaptionRef& ref : entry->caps) {
        if (ref.lang != lang) continue;
        // The same rule as the pictures: a plain name directly inside the data folder.
        const QString folder = ImageFolder();
        if (!CourseServer::SafeName(folder, ref.name)) return QString();
        const QString path =
            QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/') + ref.name;
        return QFileInfo(path).isFile() ? path : QString();
    }
    return QString();
}

bool OpenCourse::Leave(int type, int value, const QString& text) {
    if (state_ != State::Open) return false;
    // Only a leave with type 0 can be held back by an attempt. An error closes the course
    // regardless and drops the attempt without AttemptChanged, so listeners learn of it from Left.
    if (type == 0 && Busy()) return false;
    // Runs while the state is still Open: the stop may store a last watched stretch, and IndexOf
    // needs an open course to turn that into Progressed.
    Stop(PlaySession::Why::Leave);
    state_ = State::Idle;
    attempt_ = -1;
    lastMedia_ = -1;
    currentExam_ = -1;
    Q_EMIT Left(type, value, text);
    return true;
}

void OpenCourse::Select(int index) {
    Choose(index, false);
}

void OpenCourse::Choose(int index, bool resume) {
    const Outline::Item* item = Item(index);
    if (state_ != State::Open || !item || index == current_) return;
    if (session_->Engine()->PendingPlays() > 1 || Busy()) return;
    // The old item stops even when the new one proves closed. If item 4 waits behind exam 2,
    // current_ ends at -1 and currentExam_ at 2, which GoToExam then selects. The prerequisite is
    // set after the stop because Stop clears currentExam_.
    Stop(PlaySession::Why::Switch);
    currentExam_ = item->prerequisite;
    if (currentExam_ >= 0 && !outline_.items[currentExam_].passed) {
        Q_EMIT Refused(Err::kExamFirst, currentExam_);
        return;
    }
    SetCurrent(index);
    switch (item->kind) {
    case Outline::kText:
        Q_EMIT TextWanted(index);
        // Progressed goes out only the first time a text is opened, and only if the store accepted
        // the mark.
        if (!WatchedStore::Opened(item->id) && WatchedStore::SetOpened(item->id))
            Q_EMIT Progressed(index);
        break;
    case Outline::kExam:
        currentExam_ = index;
        Q_EMIT ExamWanted(index);
        break;
    case Outline::kMedia:
        // Stop leaves this index alone, so RetryMedia still finds the item after a failure has
        // cleared current_.
        lastMedia_ = index;
        loose_ = false;
        Q_EMIT MediaWanted();
        // Written before the play starts, so Continue comes back to this item even if the play
        // fails.
        WatchedStore::SetLastPlayed(lid_, cid_, item->id);
        session_->Play(item->Media(), Shown(*item), resume);
        break;
    default:
        break;
    }
}

void OpenCourse::PlayFrom(int index, qint64 ms) {
    const Outline::Item* item = Item(index);
    if (state_ != State::Open || !item || item->kind != Outline::kMedia) return;
    // Part seconds are cut off and the result is kept within int: 12900 ms gives 12, and a
    // negative time gives 0.
    const int second = int(qBound<qint64>(0, ms / 1000, std::numeric_limits<int>::max()));
    if (index == current_ && !loose_ && session_->HasMedia()) {
        session_->JumpTo(second);
        session_->SetPlaying(Playback::kResume);
        return;
    }
    // Must precede Select, since the session's Play takes the waiting start second as it begins.
    session_->StartNextAt(second);
    Select(index);
    // A refused selection (an attempt runs, a burst of clicks, a closed item) plays
    // nothing from there, and leaves nothing for the next play.
    if (current_ != index) session_->StartNextAt(-1);
}

void OpenCourse::SetLooseFolder(const QString& folder) {
    folder_.setPath(folder);
    session_->Engine()->SetCourse(folder, QString());
    Q_EMIT LooseFolder(ImageFolder());
}

void OpenCourse::PlayLoose(const MediaItem& media, const ShownItem& shown) {
    if (session_->Engine()->PendingPlays() > 1) return;
    Stop(PlaySession::Why::Switch);
    // No outline index goes with this play and current_ stays -1, so the flag tells RetryMedia to
    // replay the media itself instead of selecting lastMedia_.
    loose_ = true;
    Q_EMIT MediaWanted();
    session_->Play(media, shown);
}

void OpenCourse::Stop(PlaySession::Why why) {
    // The session stops first, while current_ still names the item, so handlers of its signals can
    // tell which item is ending.
    session_->Stop(why);
    SetCurrent(-1);
    currentExam_ = -1;
}

void OpenCourse::SetCurrent(int index) {
    if (index == current_) return;
    const int previous = current_;
    // Assigned before the signal, so a handler that asks Current() gets the new index.
    current_ = index;
    Q_EMIT CurrentChanged(index, previous);
}

void OpenCourse::RetryMedia(bool redownload) {
    const MediaItem media = session_->Media();
    if (media.id.isEmpty()) return;
    const int index = lastMedia_;
    const bool loose = loose_;
    const ShownItem shown = session_->Shown();
    // This may run much later, once the files are released. If item 3 was to be retried and item 5
    // has been played since, lastMedia_ is 5 and nothing happens. The media and its description
    // are copies because another play replaces the session's own.
    auto again = [this, index, loose, media, shown] {
        if (loose)
            PlayLoose(media, shown);
        else if (index >= 0 && index == lastMedia_)
            Select(index);
    };
    if (!loose && index < 0) return;
    if (redownload)
        DeleteFiles(media, again);
    else
        again();
}

void OpenCourse::GoToExam() {
    if (currentExam_ >= 0) Select(currentExam_);
}

void OpenCourse::DeleteMedia(int index) {
    const Outline::Item* item = Item(index);
    if (!item || item->kind != Outline::kMedia) return;
    const MediaItem media = item->Media();
    // Without this stop the session would have no closing play to wait for, and WhenReleased would
    // go on to the deletion at once while the engine still used the file.
    if (index == current_) Stop(PlaySession::Why::Stop);
    DeleteFiles(media, [] {});
}

void OpenCourse::DeleteFiles(const MediaItem& media, const std::function<void()>& done) {
    // Folder and paths are fixed now, because the deletion may run after another course has
    // changed folder_.
    const QDir folder = folder_;
    const QStringList paths{folder.filePath(CacheName::File(media.id, false)),
                            folder.filePath(CacheName::File(media.id, true))};
    auto remove = [this, paths, done] {
        QStringList kept;
        for (const QString& path : paths)
            if (QFile::exists(path) && !QFile::remove(path)) kept << QDir::toNativeSeparators(path);
        if (!kept.isEmpty()) Q_EMIT NotDeleted(kept);
        done();
    };
    // The engine may still hold the file; it says when it has let go. So does the download
    // worker, which would otherwise write on into the unlinked file and call it complete.
    session_->WhenReleased([this, paths, remove] {
        if (queue_)
            queue_->Release(paths, remove);
        else
            remove();
    });
}

void OpenCourse::RemoveEnrolment(const QByteArray& lid) {
    CourseLibrary::RemoveEnrolment(lid);
    Q_EMIT LibraryChanged();
}

bool OpenCourse::Busy() {
    if (attempt_ < 0) return false;
    Q_EMIT ExamBusy();
    return true;
}

void OpenCourse::BeginAttempt(int index) {
    if (!Item(index)) return;
    attempt_ = index;
    Q_EMIT AttemptChanged(index, true);
}

void OpenCourse::EndAttempt(int index, bool passed, const QByteArray& report) {
    Outline::Item* item =
        index >= 0 && index < outline_.items.size() ? &outline_.items[index] : nullptr;
    if (!item) return;
    if (attempt_ == index) {
        // Cleared before any signal, so a handler can already select another item without Busy
        // refusing it.
        attempt_ = -1;
        Q_EMIT AttemptChanged(index, false);
    }
    if (!report.isEmpty() && !lid_.isEmpty()) server_->Report(lid_, cid_, -2, report, false);
    // The report has gone out by now, for failed attempts too. A repeated pass ends here, which
    // keeps Passed to one signal per exam.
    if (!passed || item->passed) return;
    // The outline is updated before Passed goes out, so its handlers can already select items
    // behind this exam.
    item->passed = true;
    QJsonArray exams = CourseJson::Array(user_.value(QStringLiteral("exams")));
    // The passed list holds identifiers as lower-case hex text, bytes 0A FF as "0aff", and goes to
    // Outline::Build in that form at the next opening.
    const QString id = QString::fromLatin1(item->id.toHex());
    if (!exams.contains(id)) {
        exams.append(id);
        user_.insert(QStringLiteral("exams"), exams);
        CourseLibrary::SetUser(lid_, user_);
    }
    Q_EMIT Passed(index);
    Q_EMIT Progressed(index);
}

void OpenCourse::ExamWait(const QByteArray& exam,
                          const std::function<void(int error, int seconds)>& done) {
    server_->ExamWait(lid_, exam, done);
}
