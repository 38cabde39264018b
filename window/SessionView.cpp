/*
 * Connects the signals of the open course and the play session to the video area, the foot bar and
 * the sidebar, and the sidebar's requests back to the course. The wiring is done once, in the
 * constructor; after that everything runs from signals. Opening a course locks the sidebar and
 * shows a wait cursor until one of the outcomes lifts both. Rows are addressed by the item's index
 * in the course's outline, so the outline must be on screen before progress is written to it.
 */
#include "window/SessionView.h"

#include "app/WDialog.h"
#include "course/MText.h"
#include "course/Outline.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WSegment.h"
#include "downloads/DownloadQueue.h"
#include "exam/MExam.h"
#include "library/CourseProgress.h"
#include "library/SCourses.h"
#include "overlays/MError.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "session/CourseCaptions.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/WSide.h"
#include "window/Win.h"

// The members are initialised in the order the header declares them: course_ has to stay ahead of
// session_, which is fetched through it.
SessionView::SessionView(Win* win, MText* text, MExam* exam, DownloadQueue* queue)
    : QObject(win), win_(win), course_(win->Open()), session_(course_->Session()),
      main_(win->Main()), side_(win->Side()), text_(text), exam_(exam), queue_(queue) {
    WireSession();
    WireCourse();
}

void SessionView::WireSession() {
    connect(session_, &PlaySession::Loading, main_, &WMain::Loading);
    connect(session_, &PlaySession::Started, main_, &WMain::Started);
    connect(session_, &PlaySession::Downloaded, main_->Foot(), &WFoot::SetDownloaded);
    connect(session_, &PlaySession::Position, main_->Foot(), &WFoot::SetPosition);
    connect(session_, &PlaySession::PlayingChanged, this, [this](bool playing) {
        main_->Activity(true);
        main_->Foot()->SetPlaying(playing);
        win_->UpdateAwake();
    });
    connect(session_, &PlaySession::Opened, win_, &Win::ShowSidebar);
    connect(session_, &PlaySession::Ended, win_, &Win::ShowSidebar);
    // The type, value and text pass through unchanged; the error view turns them into what the
    // learner reads.
    connect(session_, &PlaySession::Failed, this, [this](int type, int value, const QString& text) {
        win_->ShowSidebar();
        main_->ShowError(type, value, text);
    });
    connect(session_, &PlaySession::Stopped, this, [this](PlaySession::Why why) {
        win_->UpdateAwake();
        // The course picture returns for a plain stop alone. For another reason the video area is
        // left as it is, for whatever caused the stop to fill.
        if (why == PlaySession::Why::Stop) main_->ShowCoursePicture();
    });
}

void SessionView::WireCourse() {
    connect(side_->Courses(), &SCourses::CourseAsked, course_, &OpenCourse::Open);
    connect(side_->Courses(), &SCourses::ContinueAsked, course_, &OpenCourse::Continue);
    // A course's files go only once the download queue has stopped writing to them.
    if (queue_)
        side_->Courses()->SetRelease(
            [queue = queue_](const QStringList& files, const std::function<void()>& done) {
                queue->Release(files, done);
            });
    SCourse* screen = side_->Course();
    connect(screen, &SCourse::Selected, course_, &OpenCourse::Select);
    // The search also finds what the items say; a cue found plays its item from there.
    auto* captions = new CourseCaptions(course_, this);
    // The screen gets the address of the index, not a copy. The captions object is a child of this
    // view and so lives as long as it does; Changed tells the screen that the content behind the
    // address is different.
    screen->SetCaptions(&captions->Index());
    connect(captions, &CourseCaptions::Changed, screen, &SCourse::CaptionsChanged);
    connect(screen, &SCourse::CueAsked, course_, &OpenCourse::PlayFrom);
    connect(screen, &SCourse::DeleteAsked, course_, &OpenCourse::DeleteMedia);
    connect(screen, &SCourse::BackAsked, course_, [this] { course_->Leave(); });
    connect(screen, &SCourse::DownloadAsked, this, [this](int index, int variant) {
        // An index without an item gives null, and the request is dropped.
        const Outline::Item* item = course_->Item(index);
        if (!item) return;
        // Anything but 1 counts as 0, so a variant of 2 or -1 cannot index past the sizes. The
        // flag and the size passed on both come from v and always agree.
        const int v = variant == 1 ? 1 : 0;
        queue_->Add(course_->Lid(), course_->Cid(), item->id, v == 1, item->size[v], item->name);
    });

    // Gone, OpenFailed and Opened below each restore the cursor and enable the sidebar. A new way
    // for opening to end must do the same, or the sidebar stays locked.
    connect(course_, &OpenCourse::Opening, this, [this] {
        win_->setCursor(Qt::WaitCursor);
        side_->setEnabled(false);
        main_->Loading(0, QString());
    });
    connect(course_, &OpenCourse::DbFailed, win_, &Win::DbError);
    connect(course_, &OpenCourse::Gone, this, [this] {
        main_->ShowLogo();
        win_->setCursor(Qt::ArrowCursor);
        side_->setEnabled(true);
        side_->ShowCourses();
    });
    connect(course_, &OpenCourse::OpenFailed, this,
            [this](int type, int value, const QString& text) {
                // Every file of the course may be on disk: the learner can ask again.
                main_->ShowError(type, value, text, MError::kRetryCourse);
                win_->setCursor(Qt::ArrowCursor);
                side_->setEnabled(true);
            });
    connect(course_, &OpenCourse::Opened, this, [this] {
        // The reader, the exam and the video area are all given the new course's folder before any
        // of its content is shown, so no picture is looked up in the folder of the course before.
        const QString images = course_->ImageFolder();
        text_->SetImageFolder(images);
        exam_->SetImageFolder(images);
        main_->SetCourseFolder(images);
        main_->ShowCoursePicture();
        side_->ShowCourse(course_->Folder(), course_->Info(), course_->Model());
        // After ShowCourse, because the shares are written to the rows that the new outline
        // brings.
        ShowProgress();
        win_->setCursor(Qt::ArrowCursor);
        side_->setEnabled(true);
    });
    connect(course_, &OpenCourse::PictureReady, main_, &WMain::SetCoursePicture);
    connect(course_, &OpenCourse::LooseFolder, this, [this](const QString& images) {
        text_->SetImageFolder(images);
        main_->SetCourse(QString(), images);
    });
    // Type 0 is an ordinary leave and shows the logo; any other type is the error that ended the
    // course. Both lead back to the courses list.
    connect(course_, &OpenCourse::Left, this, [this](int type, int value, const QString& text) {
        if (type != 0)
            main_->ShowError(type, value, text);
        else
            main_->ShowLogo();
        win_->ShowSidebar();
        side_->ShowCourses();
    });
    connect(course_, &OpenCourse::LibraryChanged, side_, &WSide::ShowCourses);
    connect(course_, &OpenCourse::CurrentChanged, this, [this](int index, int previous) {
        const QVector<WContent*>& rows = side_->Course()->Rows();
        // Either index may lie outside the rows, such as -1 for no item. The old row is cleared
        // first, so if both name the same row it ends up highlighted.
        if (previous >= 0 && previous < rows.size()) rows[previous]->SetCurrent(false);
        if (index >= 0 && index < rows.size()) rows[index]->SetCurrent(true);
    });
    connect(course_, &OpenCourse::Progressed, this, &SessionView::ShowShare);
    // A pass opens the items behind the exam (the exam's own share follows as Progressed).
    connect(course_, &OpenCourse::Passed, this, &SessionView::ShowClosed);
    connect(course_, &OpenCourse::Refused, this,
            [this](int type) { main_->ShowError(type, 0, QString()); });
    connect(course_, &OpenCourse::MediaWanted, this, [this] { main_->Loading(0, QString()); });
    connect(course_, &OpenCourse::TextWanted, this, [this](int index) {
        const Outline::Item* item = course_->Item(index);
        // The body names its pictures by "/img": the reader reads them in the image folder.
        text_->Show(item->name, Outline::RewriteImages(item->body, course_->ImageFolder()));
        // Brought up after it is filled, so the text shown before does not flash up.
        main_->ShowText();
    });
    connect(course_, &OpenCourse::ExamWanted, this, [this](int index) {
        main_->ShowExam();
        exam_->Show(index);
    });
    // Win::tr looks the string up among the translations of Win; a plain tr here would search
    // those of SessionView.
    connect(course_, &OpenCourse::ExamBusy, this, [this] { Dialog(Win::tr("Exam Active.")); });
    connect(course_, &OpenCourse::NotDeleted, this, [this](const QStringList& paths) {
        Dialog(Win::tr("Not Deleted %1.").arg(paths.join(QStringLiteral(", ")).toHtmlEscaped()));
    });
}

void SessionView::ShowProgress() {
    const int count = course_->Model().items.size();
    for (int i = 0; i < count; ++i)
        ShowShare(i);
}

// One pass can unlock several rows, so all are asked again. The shares are left alone, as they
// have not been touched by the lock.
void SessionView::ShowClosed() {
    const QVector<WContent*>& rows = side_->Course()->Rows();
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->SetClosed(course_->Closed(i));
}

void SessionView::ShowShare(int index) {
    // One read of the item's records: its share, and whether that counts as done.
    const int share = course_->Share(index);
    // The share itself goes along with the done flag, so reaching kDone marks the item without
    // rounding its share up.
    side_->Course()->SetProgress(index, share, share >= CourseProgress::kDone);
    // value() gives null for an index outside the rows, so a share that arrives for a row not
    // listed is skipped here.
    if (WContent* row = side_->Course()->Rows().value(index))
        row->SetClosed(course_->Closed(index));
}

// The message is passed on as it stands, so a caller must escape what it inserts, as is done for
// the paths that could not be deleted.
void SessionView::Dialog(const QString& message) {
    auto* dialog = new WDialog(win_);
    dialog->AddButton(tr("Close"));
    dialog->SetMessage(message, true);
}
