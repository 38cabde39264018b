/*
 * Drives the real main window through its screens with simulated clicks and keys, saves a picture
 * at each stop and counts what could not be shown or does not fit. Run creates the Root, keeps
 * pointers to it and its window for the steps, and calls the steps in a fixed order, because
 * several start from the state an earlier one left: an open course, a failed exam, a filled queue.
 * Each step waits with WaitFor on a condition, then calls Shot or ScreenShot on success, or
 * Missing on failure. Two text reports per language record the outcome: one line for a picture
 * taken or missed, one line for a text fault.
 */
#include "Gallery.h"

#include "TextFit.h"
#include "app/WDialog.h"
#include "course/MImage.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WCueHits.h"
#include "course/WCueLine.h"
#include "course/WSegment.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "exam/BLoad.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/NoteStore.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "media/Errors.h"
#include "media/PlayRequests.h"
#include "overlays/MError.h"
#include "overlays/MKeys.h"
#include "overlays/MLoad.h"
#include "player_ui/BButton.h"
#include "player_ui/LCaption.h"
#include "player_ui/WCaption.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSPane.h"
#include "player_ui/WSlider.h"
#include "root/Root.h"
#include "session/CaptionChoice.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "settings/SSettings.h"
#include "window/CaptionView.h"
#include "window/NotesView.h"
#include "window/STranscript.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {
// The window's two arrangements: the sidebar beside the video (wider than 650 pixels)
// and below it.
const QSize kWide(1000, 640);
const QSize kNarrow(600, 900);

// No larger than the screen: at 200 % a 1920 x 1080 screen holds 960 x 540 of the
// window's own pixels, and the learner sees the window arranged for that.
QSize OnScreen(const QSize& size) {
    // boundedTo takes the smaller width and the smaller height separately. On a screen of 960 x
    // 540, kWide (1000 x 640) becomes 960 x 540 and kNarrow (600 x 900) becomes 600 x 540, so the
    // two stay on their own sides of the 650 pixel limit.
    return size.boundedTo(QGuiApplication::primaryScreen()->availableSize());
}
// Generous: the program under a software X server on a busy machine.
constexpr int kLong = 30000;

// The demo course's rows (tools/make-demo-course.sh).
const char* const kLesson = "Welcome";
// These names are compared whole and case-sensitively with the outline's rows in RowNamed, so they
// must match the demo course to the letter.
const char* const kTalk = "A talk to listen to";
const char* const kText = "How a course is built";
// Does double duty: it finds the row, and its lower-case form is the start of the text that Course
// waits for in the reader.
const char* const kFiles = "Downloads";
const char* const kExam = "Quick check";
const char* const kClosed = "Wrapping up";

// Returns the first visible dialog among the top-level windows, or null. It serves dialogs for
// which the gallery has no accessor, such as the rate warning, and is polled until it finds one.
QDialog* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}
} // namespace

// Opens both reports for one language, for example screens-English.txt and fit-English.txt. The
// paths are worked out in the initializer list, which touches no file yet, so the folder can still
// be created in the body.
Gallery::Gallery(const QString& language, const QString& folder)
    : language_(language), folder_(folder),
      list_(QDir(folder).filePath(QStringLiteral("screens-") + language + QStringLiteral(".txt"))) {
    // Must come before the files are opened: QFile::open does not create a missing folder.
    QDir().mkpath(folder);
    list_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    out_.setDevice(&list_);
    // Set before anything is written. Otherwise the stream would use the locale's encoding, and
    // characters outside it would be lost from the report.
    out_.setCodec("UTF-8");
    fit_.setFileName(
        QDir(folder).filePath(QStringLiteral("fit-") + language + QStringLiteral(".txt")));
    // Truncated at the start like the list, so a run without text faults leaves an empty file and
    // not the faults of the run before.
    fit_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    fitOut_.setDevice(&fit_);
    fitOut_.setCodec("UTF-8");
}

Gallery::~Gallery() = default;

// Polls pred while keeping the event loop turning, so the program under test goes on working
// during the wait. The predicate is tested before the first event is handled: one that is already
// true returns at once. It may be called hundreds of times, so whatever it does besides testing
// must bear repetition. The result is false once more than ms milliseconds have passed, and some
// callers ignore it because they take the picture either way.
bool Gallery::WaitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void Gallery::Settle() {
    // Layouts are posted; a few turns let nested ones (scroll areas, word-wrapped labels)
    // reach their final sizes before the picture is taken.
    for (int i = 0; i < 4; ++i) {
        // Delivers what is already posted, such as layout requests. Handling these can post new
        // requests for inner widgets, which the next turn picks up.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Pictures the main window alone. The file name joins name and language, so "courses" in English
// gives courses-English.png, and a name used twice in a run would overwrite its first picture.
void Gallery::Shot(const QString& name, const QString& caption) {
    Settle();
    const QString file = QDir(folder_).filePath(name + QLatin1Char('-') + language_ + ".png");
    // grab() renders the widget and its children into a pixmap instead of reading the screen, so
    // windows lying over it do not appear. That is why menus and dialogs go through ScreenShot.
    if (!win_->grab().save(file)) return Missing(name, caption, QStringLiteral("not saved"));
    // Text faults are counted apart from missing pictures: the list still says "ok" below, because
    // the picture itself was saved.
    Fit(name, {win_});
    out_ << name << '\t' << caption << "\tok\n";
    // Flushed after each entry, so the list is up to date on disk even if a later step ends the
    // program.
    out_.flush();
}

// Pictures the main window together with the dialogs and menus over it, by copying a part of the
// screen. Those windows must still be open when this is called, so the callers close them
// afterwards.
void Gallery::ScreenShot(const QString& name, const QString& caption) {
    Settle();
    // The dialogs and menus are windows of their own: the screen holds them over the window.
    QRect area = win_->frameGeometry();
    // Grows the area to the smallest rectangle around the frames. A window at (0, 0) of 1000 x 640
    // with a menu at (900, 600) of 200 x 150 gives 1100 x 750.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != win_ && w->isVisible()) area |= w->frameGeometry();
    // Window id 0 stands for the whole screen. The copy therefore holds whatever the screen shows
    // in that area, in its stacking order.
    const QPixmap picture =
        win_->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = QDir(folder_).filePath(name + QLatin1Char('-') + language_ + ".png");
    if (!picture.save(file)) return Missing(name, caption, QStringLiteral("not saved"));
    // The texts of the popup or dialog are examined too, not just those of the main window.
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) windows << w;
    Fit(name, windows);
    out_ << name << '\t' << caption << "\tok\n";
    out_.flush();
}

// Records a picture that could not be taken: the reason stands in the column where a picture taken
// has "ok". It only counts and reports. Whether the step goes on or ends is up to the caller, and
// many write "return Missing(...)" to do both in one statement.
void Gallery::Missing(const QString& name, const QString& caption, const QString& why) {
    ++missing_;
    out_ << name << '\t' << caption << '\t' << why << '\n';
    out_.flush();
    qWarning("gallery: %s (%s): %s", qPrintable(name), qPrintable(language_), qPrintable(why));
}

// Collects the text faults of the given windows for one picture. The count goes up once per
// picture, not per fault: three faults in one picture add 1 to unfit_ and three lines to the
// report.
void Gallery::Fit(const QString& name, const QList<QWidget*>& windows) {
    QStringList faults;
    for (const QWidget* w : windows)
        faults << TextFit::Faults(w);
    if (faults.isEmpty()) return;
    ++unfit_;
    for (const QString& fault : faults) {
        fitOut_ << name << '\t' << fault << '\n';
        qWarning("gallery: %s (%s): %s", qPrintable(name), qPrintable(language_),
                 qPrintable(fault));
    }
    fitOut_.flush();
}

// Translates a row's name into the index that OpenCourse::Select and Item take. With equal names
// the first row wins, and -1 means that no row has the name.
int Gallery::RowNamed(const QString& name) const {
    for (const WContent* row : win_->Side()->Course()->Rows())
        if (row->Name() == name) return row->Index();
    return -1;
}

// Selects a row the way the program does, then waits until shown holds. An unknown name returns
// false at once instead of waiting 30 s. The condition is first tested right after Select, before
// any event is handled, so it should describe something that the state before the selection does
// not already meet.
bool Gallery::SelectAndWait(const QString& row, const std::function<bool()>& shown) {
    const int index = RowNamed(row);
    if (index < 0) return false;
    root_->Course().Select(index);
    return WaitFor(shown, kLong);
}

// Runs the steps against one Root that lives on the stack, so root_ and win_ are usable only while
// this method runs. The result is the number of pictures missed plus the number of pictures with
// text faults; 0 means that everything was shown and fits.
int Gallery::Run(const QByteArray& lid, const QByteArray& cid) {
    Root root;
    root_ = &root;
    win_ = &root.Window();
    win_->resize(OnScreen(kWide));
    // Without an exposed window no step could work, so this is the one failure that ends the whole
    // run.
    if (!QTest::qWaitForWindowExposed(win_, kLong)) {
        Missing(QStringLiteral("window"), QStringLiteral("the main window"),
                QStringLiteral("never shown"));
        return missing_;
    }
    // The variable only has to be set, its value is not read. It picks a short run of four steps.
    if (qEnvironmentVariableIsSet("ORV_SHOTS_MAIN")) {
        Library();
        Course(lid, cid);
        Exam();
        Notes(lid, cid);
    } else {
        Library();
        Course(lid, cid);
        // Neither this step nor Exam opens the course: both work on the outline that Course left
        // open.
        CaptionSearch();
        Exam();
        Errors();
        // Leaves the course and fills the queue. The steps after it therefore begin by opening the
        // course again or by going back to the courses list.
        Downloads();
        // Comes late on purpose of the order: Exam has started the retake wait, and the steps in
        // between use up part of it.
        ExamPassed(lid, cid);
        Progress(lid, cid);
        Notes(lid, cid);
        Narrow(lid, cid);
        Captions(lid, cid);
    }
    // Playback is stopped while Root and its window still exist, and before the shutdown.
    root.Course().Stop(PlaySession::Why::Close);
    root.Shutdown();
    // Cleared here because root is destroyed when the method returns.
    win_ = nullptr;
    root_ = nullptr;
    return missing_ + unfit_;
}

// Starts at the courses list and returns to it after each excursion, since the next click goes to
// a button on that list and Course opens the demo course from there. A picture missed here does
// not stop the rest of the step.
void Gallery::Library() {
    WSide* side = win_->Side();
    SCourses* courses = side->Courses();
    if (!WaitFor([&] { return courses->isVisible() && courses->Cards().size() >= 3; }, kLong))
        Missing(QStringLiteral("courses"), QStringLiteral("the courses list"),
                QStringLiteral("the cards never showed"));
    else
        Shot(QStringLiteral("courses"), QStringLiteral("Courses list: logo, course cards (long "
                                                       "and right-to-left names elided)"));

    // The search: typed, the spinner while the learner may type on, then the result.
    QTest::mouseClick(courses->SearchButton(), Qt::LeftButton);
    QTest::keyClicks(courses->SearchField(), QStringLiteral("demo"));
    // Taken straight after the last key, with no wait except the short one in Shot. Waiting for
    // the result would bring the list back and lose the spinner.
    Shot(QStringLiteral("courses-searching"),
         QStringLiteral("Courses search while typing: the list hides behind the spinner"));
    if (WaitFor([&] { return courses->Scroll()->isVisible(); }, kLong))
        Shot(QStringLiteral("courses-search"), QStringLiteral("Courses search result"));
    else
        Missing(QStringLiteral("courses-search"), QStringLiteral("Courses search result"),
                QStringLiteral("the list never came back"));
    QTest::mouseClick(courses->CloseButton(), Qt::LeftButton);
    // The search has to be gone before the card menu is opened. value(2) gives null for a list
    // with fewer than three cards, so the test also holds while the cards are being put back.
    WaitFor([&] { return courses->Cards().value(2) && courses->Cards().value(2)->isVisible(); },
            kLong);

    // A card's menu, shown while its own event loop runs.
    if (WCourse* card = courses->Cards().value(0)) {
        // Scheduled before the menu opens, because Menu below does not return while the menu is
        // up. The timer fires inside the menu's event loop, 300 ms later.
        QTimer::singleShot(300, this, [this] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                ScreenShot(QStringLiteral("courses-menu"),
                           QStringLiteral("A course card's management menu"));
                // Ends the menu's loop, so that the call to Menu returns and the step can go on.
                menu->close();
            } else {
                Missing(QStringLiteral("courses-menu"),
                        QStringLiteral("A course card's management menu"),
                        QStringLiteral("no menu"));
            }
        });
        card->Menu(card->mapToGlobal(card->rect().center()));
    }

    QTest::mouseClick(courses->DownloadsButton(), Qt::LeftButton);
    if (WaitFor([&] { return side->Downloads()->isVisible(); }, kLong))
        Shot(QStringLiteral("downloads-empty"),
             QStringLiteral("Downloads: empty list, night download off (both notices)"));
    QTest::mouseClick(side->Downloads()->BackButton(), Qt::LeftButton);
    WaitFor([&] { return courses->isVisible(); }, kLong);

    QTest::mouseClick(courses->SettingsButton(), Qt::LeftButton);
    // The same settings page is used again by Downloads. It is scrolled back to the top after the
    // second picture, so that the later visit starts there.
    SSettings* settings = side->Settings();
    if (WaitFor([&] { return settings->isVisible(); }, kLong)) {
        Shot(QStringLiteral("settings"), QStringLiteral("Settings, top"));
        settings->Scroll()->verticalScrollBar()->setValue(
            settings->Scroll()->verticalScrollBar()->maximum());
        Shot(QStringLiteral("settings-end"), QStringLiteral("Settings, scrolled to the end"));
        settings->Scroll()->verticalScrollBar()->setValue(0);
    }
    QTest::mouseClick(settings->BackButton(), Qt::LeftButton);
    WaitFor([&] { return courses->isVisible(); }, kLong);
}

// Opens the demo course and visits its kinds of items in turn: lesson, audio, text, downloads
// entry and an item still closed. Only a course that fails to open ends the step; otherwise a
// missed picture is recorded, or passed over, and the next item is tried.
void Gallery::Course(const QByteArray& lid, const QByteArray& cid) {
    WSide* side = win_->Side();
    WMain* main = win_->Main();
    OpenCourse& course = root_->Course();
    course.Open(lid, cid);
    if (!WaitFor(
            [&] {
                // The state alone is not enough. RowNamed needs the rows, and Qt delivers no mouse
                // clicks to a disabled widget, so the sidebar must be enabled before the rows are
                // clicked.
                return course.state() == OpenCourse::State::Open && side->Course()->isVisible() &&
                       !side->Course()->Rows().isEmpty() && side->isEnabled();
            },
            kLong)) {
        Missing(QStringLiteral("outline"), QStringLiteral("the course outline"),
                QStringLiteral("the course never opened"));
        return;
    }
    // The result is ignored: after 5 s the outline is pictured with whatever the main area shows.
    WaitFor([&] { return main->CurrentView() == WMain::View::CoursePicture; }, 5000);
    Shot(QStringLiteral("outline"),
         QStringLiteral("Course open: the course picture, the outline with its segments closed"));

    // A lesson plays into its second chapter, then pauses: the bars stay.
    PlaySession& session = root_->Session();
    // Second 9 lies in the lesson's second chapter, which is what the picture is meant to show, so
    // the wait is for the play position and not just for the start of playback.
    if (SelectAndWait(QString::fromLatin1(kLesson), [&] { return session.Second() >= 9; })) {
        // Asks for the pause. Playback may run on for a moment, so the next line waits until the
        // session reports that it has stopped.
        win_->Play(0);
        WaitFor([&] { return !session.Playing(); }, kLong);
        main->Activity(true);
        Shot(QStringLiteral("playing"),
             QStringLiteral("A lesson paused in its second chapter: header and foot bars; the "
                            "outline with the current row, its segment open, the others closed"));

        // The rate warning opens when the rate goes above 1.0x for the first time.
        main->Foot()->Rate()->Slider()->setValue(10);
        if (WaitFor([] { return OpenDialog() != nullptr; }, kLong)) {
            ScreenShot(QStringLiteral("rate-warning"),
                       QStringLiteral("The rate warning dialog (rate 1.5x)"));
            // Closed before the slider is moved again and the next menu is opened, so that the
            // dialog does not stay over the window in later pictures.
            OpenDialog()->close();
        } else {
            Missing(QStringLiteral("rate-warning"), QStringLiteral("The rate warning dialog"),
                    QStringLiteral("no dialog"));
        }
        // Takes the rate down from the 1.5x of the warning, so the items that follow do not play
        // at it.
        main->Foot()->Rate()->Slider()->setValue(5);

        // A media row's menu.
        const int lesson = RowNamed(QString::fromLatin1(kLesson));
        // If the row was not found, the index is -1 and value() gives null, so the menu is left
        // out instead of reading past the list.
        if (WContent* row = side->Course()->Rows().value(lesson)) {
            // The picture is scheduled before the click for the same reason as with the course
            // card: the code after the click cannot be relied on to run while the menu is open.
            QTimer::singleShot(300, this, [this] {
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    ScreenShot(QStringLiteral("outline-menu"),
                               QStringLiteral("A media row's menu (file complete)"));
                    menu->close();
                } else {
                    Missing(QStringLiteral("outline-menu"), QStringLiteral("A media row's menu"),
                            QStringLiteral("no menu"));
                }
            });
            QTest::mouseClick(row, Qt::RightButton, {}, QPoint(40, 10));
        }
    } else {
        Missing(QStringLiteral("playing"), QStringLiteral("A lesson playing"),
                QStringLiteral("it never reached its second chapter"));
    }

    // The audio item: its picture in the picture panel.
    auto* picture = main->findChild<MImage*>();
    // findChild gives null when the window holds no such widget, hence the test of the pointer
    // before its visibility. Requiring second 2 as well shows that the item really plays and is
    // not merely selected.
    if (SelectAndWait(QString::fromLatin1(kTalk),
                      [&] { return session.Second() >= 2 && picture && picture->isVisible(); })) {
        main->Activity(true);
        Shot(QStringLiteral("audio-picture"),
             QStringLiteral("An audio item: its picture in the picture panel, the foot bar"));
    } else {
        Missing(QStringLiteral("audio-picture"), QStringLiteral("An audio item"),
                QStringLiteral("it never played with its picture"));
    }
    // Stops the audio item but keeps the course open: the selections below still need its rows.
    course.Stop(PlaySession::Why::Stop);
    if (WaitFor([&] { return main->CurrentView() == WMain::View::CoursePicture; }, kLong))
        Shot(QStringLiteral("course-picture"),
             QStringLiteral("After a stop: the course picture in the picture panel"));

    // The text reader, with its two pictures, and a downloads entry.
    auto* reader = main->findChild<QTextBrowser*>();
    if (SelectAndWait(QString::fromLatin1(kText), [&] { return reader && reader->isVisible(); }))
        Shot(QStringLiteral("text"), QStringLiteral("The text reader with two pictures"));
    else
        Missing(QStringLiteral("text"), QStringLiteral("The text reader"),
                QStringLiteral("never shown"));
    // The reader is still visible from the item before, so visibility alone would hold at once and
    // the old text would be pictured. The new text is recognised by its beginning: "Downloads" in
    // lower case, "downloads".
    if (SelectAndWait(QString::fromLatin1(kFiles), [&] {
            return reader && reader->isVisible() &&
                   reader->toPlainText().startsWith(QString::fromLatin1(kFiles).toLower());
        }))
        Shot(QStringLiteral("text-downloads"), QStringLiteral("A downloads entry in the reader"));

    // An item behind the exam not yet passed.
    MError* error = main->Error();
    // Works only while the exam is not passed, so this step has to run before ExamPassed.
    if (SelectAndWait(QString::fromLatin1(kClosed), [&] { return error->isVisible(); }))
        Shot(QStringLiteral("prerequisite"),
             QStringLiteral("An item behind a prerequisite exam: the message and Go to Exam"));
    else
        Missing(QStringLiteral("prerequisite"), QStringLiteral("The prerequisite refusal"),
                QStringLiteral("never shown"));

    // Loading, as the engine reports it: the percentage, then the fetcher's retry notice.
    main->Loading(0.37, QString());
    // The overlay is set directly with the fraction 0.37, so no real download has to be caught at
    // the right moment.
    Shot(QStringLiteral("loading"), QStringLiteral("Loading overlay at 37 %"));
    // The text is looked up under the context "Downloader", so the notice appears in the
    // interface's language if that entry is translated. The first arg() fills %1 with 99, the
    // second fills %2 with the server address.
    main->Loading(0.37,
                  QCoreApplication::translate("Downloader", "Error %1 while downloading from %2")
                      .arg(99)
                      .arg(QStringLiteral("https://dl1.dl.orvantis.test/")));
    Shot(QStringLiteral("loading-notice"),
         QStringLiteral("Loading overlay with the fetcher's retry notice and Network Help"));
    main->ShowCoursePicture();
}

// Searches the open course for a word spoken in its lectures. It leaves the search closed and the
// segments folded, so later pictures show the outline in its plain form.
void Gallery::CaptionSearch() {
    SCourse* screen = win_->Side()->Course();
    // A word of the English captions in the English interface, of the Persian ones in the
    // others: each finds the cues of two lectures.
    const QString word = language_ == QLatin1String("English") ? QStringLiteral("captions")
                                                               : QString::fromUtf8("زیرنویس");
    QTest::mouseClick(screen->SearchButton(), Qt::LeftButton);
    // The characters are sent one by one as the text of an unknown key. QTest::keyClicks, used
    // elsewhere here, goes through Latin-1 and would lose the Persian letters.
    for (const QChar c : word)
        QTest::sendKeyEvent(QTest::Click, screen->SearchField(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    // A predicate that also acts: on each poll it opens the segments of the rows not hidden by the
    // search, then looks for a row with cue lines. Repeating it is harmless and needed, since the
    // hits may arrive after the first poll, and lines in a closed segment would not be in the
    // picture.
    auto found = [screen] {
        for (WContent* row : screen->Rows())
            if (!row->isHidden() && row->Segment()) row->Segment()->SetExpanded(true);
        for (WContent* row : screen->Rows())
            if (row->CueHits() && !row->CueHits()->Lines().isEmpty()) return true;
        return false;
    };
    // The order matters: found() is not called until the list is visible again, so no segment is
    // opened while the search still hides it.
    if (WaitFor([&] { return screen->Scroll()->isVisible() && found(); }, kLong))
        Shot(QStringLiteral("search-captions"),
             QStringLiteral("The course search finding words in what the lectures say: the "
                            "cues under their rows, with their times"));
    else
        Missing(QStringLiteral("search-captions"), QStringLiteral("The course search in captions"),
                QStringLiteral("nothing found"));
    QTest::mouseClick(screen->CloseButton(), Qt::LeftButton);
    WaitFor([&] { return screen->Scroll()->isVisible(); }, kLong);
    for (WSegment* segment : screen->Segments())
        segment->SetExpanded(false);
}

// Takes the demo exam and fails it deliberately, so that the retake wait can be pictured. It needs
// the course to be open, and it must come before ExamPassed, which takes the same exam again.
void Gallery::Exam() {
    // A failed attempt; ExamPassed passes the exam once its retake wait is over.
    WMain* main = win_->Main();
    MExam* exam = win_->Exam();
    const int index = RowNamed(QString::fromLatin1(kExam));
    if (index < 0)
        return Missing(QStringLiteral("exam-start"), QStringLiteral("The exam"),
                       QStringLiteral("no exam row"));
    // Presses Start and waits for the questions; false means that either the button or the
    // questions never came. The button is fetched anew on each poll because StartButton() can be
    // null.
    auto start = [&] {
        if (!WaitFor([&] { return exam->StartButton() && exam->StartButton()->isVisible(); },
                     kLong))
            return false;
        QTest::mouseClick(exam->StartButton(), Qt::LeftButton);
        return WaitFor([&] { return exam->QuestionsBlock()->isVisible(); }, kLong);
    };

    if (!SelectAndWait(QString::fromLatin1(kExam), [&] { return exam->isVisible(); }))
        return Missing(QStringLiteral("exam-start"), QStringLiteral("The exam"),
                       QStringLiteral("never shown"));
    // The result is not looked at here: start() below waits for the same button and its failure is
    // reported there.
    WaitFor([&] { return exam->StartButton() && exam->StartButton()->isVisible(); }, kLong);
    Shot(QStringLiteral("exam-start"),
         QStringLiteral("Exam start: title, rules (prerequisite, mark, time, retake), Start"));
    if (!start())
        return Missing(QStringLiteral("exam-question"), QStringLiteral("An exam attempt"),
                       QStringLiteral("the attempt never began"));
    // One right answer of three: below the mark of 60.
    for (int q = 0; q < exam->Questions().size(); ++q)
        if (QAbstractButton* b = exam->Questions()[q]->Group()->button(q == 0 ? 0 : 1)) b->click();
    // Question 0 got button 0 and the others got button 1. With one right answer of three the
    // score is 33 %, under the mark of 60.
    Shot(QStringLiteral("exam-question"), QStringLiteral("An attempt: questions and the clock"));
    // Looks for the picture by its object name and scrolls it into view. An exam without one just
    // skips this picture.
    if (auto* image = exam->widget()->findChild<QWidget*>(QStringLiteral("image"))) {
        exam->ensureWidgetVisible(image);
        Shot(QStringLiteral("exam-question-picture"),
             QStringLiteral("An attempt: the question with a picture"));
    }
    QTest::mouseClick(exam->EndButton(), Qt::LeftButton);
    // Both tests are needed: the label may be visible before it has a text, and the picture is
    // about that text.
    if (WaitFor(
            [&] { return exam->WaitLabel()->isVisible() && !exam->WaitLabel()->text().isEmpty(); },
            kLong)) {
        // The result and the wait are at the end of the page, so it is scrolled down before the
        // picture.
        exam->verticalScrollBar()->setValue(exam->verticalScrollBar()->maximum());
        Shot(QStringLiteral("exam-result-wait"),
             QStringLiteral("A failed attempt: the result and the retake wait"));
    } else {
        Missing(QStringLiteral("exam-result-wait"), QStringLiteral("A failed attempt"),
                QStringLiteral("no wait shown"));
    }
    main->ShowCoursePicture();
}

// Takes the exam again that Exam failed, this time with right answers. Start is given 120 s to
// come back, twice the minute of the retake wait, so the step works even if no time was used up
// before it.
void Gallery::ExamPassed(const QByteArray& lid, const QByteArray& cid) {
    MExam* exam = win_->Exam();
    if (!OpenCourseAgain(lid, cid)) return;
    // Kept for IsPassed below, which asks the course about the exam by its row.
    const int index = RowNamed(QString::fromLatin1(kExam));
    // The same exam again: it keeps its state, and the retake wait of the failed attempt
    // (a minute) runs out before Start shows again.
    if (!SelectAndWait(QString::fromLatin1(kExam), [&] { return exam->isVisible(); }) ||
        !WaitFor([&] { return exam->StartButton() && exam->StartButton()->isVisible(); }, 120000)) {
        return Missing(QStringLiteral("exam-result-passed"), QStringLiteral("A passed attempt"),
                       QStringLiteral("Start never came back"));
    }
    QTest::mouseClick(exam->StartButton(), Qt::LeftButton);
    if (!WaitFor([&] { return exam->QuestionsBlock()->isVisible(); }, kLong))
        return Missing(QStringLiteral("exam-result-passed"), QStringLiteral("A passed attempt"),
                       QStringLiteral("the attempt never began"));
    // Button 0 is the right answer in the demo exam. Here it is pressed for all the questions,
    // where Exam pressed it for the first one alone, so the score goes from one of three to three
    // of three.
    for (WQuestion* q : exam->Questions())
        if (QAbstractButton* b = q->Group()->button(0)) b->click();
    QTest::mouseClick(exam->EndButton(), Qt::LeftButton);
    // A result is also shown for a failed attempt, so the visible label proves nothing by itself.
    // The course must have recorded the pass as well.
    if (!WaitFor(
            [&] { return exam->ResultLabel()->isVisible() && root_->Course().IsPassed(index); },
            kLong))
        return Missing(QStringLiteral("exam-result-passed"), QStringLiteral("A passed attempt"),
                       QStringLiteral("never passed"));
    // Two pictures of one page: first the top with the rules, then the end with the result.
    exam->verticalScrollBar()->setValue(0);
    Shot(QStringLiteral("exam-result-passed"),
         QStringLiteral("A passed attempt: the rules say passed, the right answers green"));
    exam->verticalScrollBar()->setValue(exam->verticalScrollBar()->maximum());
    Shot(QStringLiteral("exam-result-passed-end"),
         QStringLiteral("A passed attempt, scrolled to the result"));
    win_->Main()->ShowCoursePicture();
}

// Brings the window to an open course whatever the step before left behind. A course still open is
// not opened a second time, only waited for. On failure it records the missing entry itself, so
// the callers simply return.
bool Gallery::OpenCourseAgain(const QByteArray& lid, const QByteArray& cid) {
    WSide* side = win_->Side();
    OpenCourse& course = root_->Course();
    // Steps such as Downloads and Progress call Leave, while others only stop playback; this tells
    // the two cases apart.
    if (course.state() != OpenCourse::State::Open) course.Open(lid, cid);
    if (WaitFor(
            [&] {
                return course.state() == OpenCourse::State::Open && side->Course()->isVisible() &&
                       !side->Course()->Rows().isEmpty() && side->isEnabled();
            },
            kLong))
        return true;
    Missing(QStringLiteral("course"), QStringLiteral("The course opened again"),
            QStringLiteral("the course never opened"));
    return false;
}

// Shows the error messages one after another by calling the overlay directly, so none of the
// failures has to be brought about. A new error type needs a line in the table to get its picture.
void Gallery::Errors() {
    // type, value and text are handed to ShowError as they are; what goes only into the caption in
    // the list.
    struct Entry {
        int type;
        int value;
        const char* text;
        const char* what;
    };
    // Every entry of the catalogue, and the two forms of a type without one.
    const Entry entries[] = {
        {Err::kNewVersion, 0, "", "a newer version exists (notice)"},
        {Err::kNetwork, 5, "", "network error"},
        {Err::kAudioOutput, 2, "", "audio output failed"},
        {Err::kExamFirst, 0, "", "prerequisite exam not passed"},
        {Err::kFileOpen, 2, "", "cache file cannot be opened"},
        {Err::kFileRead, 99, "", "cache file cannot be read"},
        {Err::kFileWrite, 28, "", "cache file cannot be written"},
        {Err::kFileSpace, 250, "/home", "not enough disk space"},
        {Err::kVersionRetired, 0, "", "this version is retired"},
        {Err::kNotOnServer, 0, "", "file not on the server"},
        {Err::kNeedsNewerApp, 0, "", "file needs a newer version"},
        {Err::kIncomplete, 0, "", "file not completely uploaded"},
        {Err::kVideoDecoderOpen, -22, "", "a play stage failed"},
        {503, 0, "", "unknown type, no text"},
        {590, 0, "The server says: try again tomorrow.", "unknown type with the server's text"},
    };
    WMain* main = win_->Main();
    // The type alone names the picture, padded to three digits: type 5 gives error-005 and type
    // 503 gives error-503. Two entries with the same type would overwrite each other's picture.
    for (const Entry& e : entries) {
        main->ShowError(e.type, e.value, QString::fromUtf8(e.text));
        main->Activity(true);
        Shot(QStringLiteral("error-%1").arg(e.type, 3, 10, QLatin1Char('0')),
             QStringLiteral("Error %1: %2").arg(e.type).arg(QLatin1String(e.what)));
    }
    main->ShowCoursePicture();
}

// Fills the download queue, pictures it at rest, then switches the night download on and pictures
// it at work and with a failure. The order is essential: the queue at rest can be seen only before
// the settings are changed.
void Gallery::Downloads() {
    WSide* side = win_->Side();
    SDownloads* downloads = side->Downloads();
    DownloadQueue& queue = root_->Queue();
    OpenCourse& course = root_->Course();
    // Two lessons whose files the learner deleted, queued again from their rows' menus, and
    // one more (made-up, with a long name in a right-to-left script) that no server has.
    for (const char* name : {"A tour of the window", "Rate, volume and chapters"}) {
        const int index = RowNamed(QString::fromLatin1(name));
        // A demo course without this lesson only makes the queue shorter.
        if (index < 0) continue;
        // The file is deleted first, so that there is something to fetch when the row is queued
        // again.
        course.DeleteMedia(index);
        // Raises the outline's own signal, the request that its row menu makes, so the program's
        // normal handling queues the file.
        Q_EMIT side->Course()->DownloadAsked(index, 0);
    }
    queue.Add(course.Lid(), course.Cid(), QByteArray(12, '\x7e'), false, 4000000,
              QString::fromUtf8("درس پایانی با نامی بسیار بلند که باید در فهرست کوتاه شود"));
    // Comes after the rows are queued, because the lines above read the ids and the rows of the
    // open course.
    course.Leave();
    WaitFor([&] { return side->Courses()->isVisible(); }, kLong);
    QTest::mouseClick(side->Courses()->DownloadsButton(), Qt::LeftButton);
    if (!WaitFor([&] { return downloads->isVisible(); }, kLong))
        return Missing(QStringLiteral("downloads"), QStringLiteral("Downloads"),
                       QStringLiteral("never shown"));
    Shot(QStringLiteral("downloads"),
         QStringLiteral("Downloads: queued rows, night download off (notice, no pause button)"));

    // The night download switched on for the whole day, in the settings: the worker takes
    // the first row; with no download server it fails, and its mark shows.
    QTest::mouseClick(downloads->BackButton(), Qt::LeftButton);
    WaitFor([&] { return side->Courses()->isVisible(); }, kLong);
    QTest::mouseClick(side->Courses()->SettingsButton(), Qt::LeftButton);
    // Fetched by its key. The cast gives null if the control is missing or is not a combo box, and
    // the change of settings is then left out.
    auto* from = qobject_cast<QComboBox*>(side->Settings()->Control(QStringLiteral("dlfrom")));
    if (from && WaitFor([&] { return side->Settings()->isVisible(); }, kLong)) {
        from->setCurrentText(QStringLiteral("0"));
        Shot(QStringLiteral("settings-night"),
             QStringLiteral("Settings with the night download on from 0"));
        auto* till = qobject_cast<QComboBox*>(side->Settings()->Control(QStringLiteral("dltill")));
        // With from at 0 and till at 24 the night covers the whole day, so the worker starts at
        // whatever hour the gallery is run.
        if (till) till->setCurrentText(QStringLiteral("24"));
    }
    QTest::mouseClick(side->Settings()->BackButton(), Qt::LeftButton);
    WaitFor([&] { return side->Courses()->isVisible(); }, kLong);
    QTest::mouseClick(side->Courses()->DownloadsButton(), Qt::LeftButton);
    WaitFor([&] { return downloads->isVisible(); }, kLong);
    // With the reference download server (tools/shots.sh starts it in the private
    // network) the lessons come slowly enough to be seen at work, and the made-up file
    // fails; without it every row waits to retry.
    const bool server = qEnvironmentVariableIsSet("ORV_SHOTS_SERVER");
    // Demands a percentage above 0 and not just a working row, so that the picture shows real
    // progress.
    auto progressing = [&] {
        for (const DownloadQueue::Row& row : queue.Rows())
            if (row.working && row.percent > 0) return true;
        return false;
    };
    // The two lambdas have different types, so one is turned into a std::function to give the
    // conditional a common type. With the server the wait is for a percentage; without it no byte
    // arrives, and a busy queue has to do.
    if (WaitFor(
            server ? std::function<bool()>(progressing) : [&] { return queue.Busy(); }, kLong))
        Shot(QStringLiteral("downloads-working"),
             QStringLiteral("Downloads in the window: a row at work, with its percentage"));
    else
        Missing(QStringLiteral("downloads-working"), QStringLiteral("Downloads at work"),
                QStringLiteral("no row at work"));
    // Counted as missing, so a full run without the server does not end with 0.
    if (!server)
        Missing(QStringLiteral("downloads-error"), QStringLiteral("Downloads with a failed row"),
                QStringLiteral("no download server"));
    else if (WaitFor([&] { return queue.HasErrors(); }, 120000))
        Shot(QStringLiteral("downloads-error"),
             QStringLiteral("Downloads: the lessons fetched, the made-up file failed with 404 "
                            "(error mark, Reset Errors)"));
    else
        Missing(QStringLiteral("downloads-error"), QStringLiteral("Downloads with a failed row"),
                QStringLiteral("no row failed"));
    // Off again, so that nothing else is fetched while the rest is drawn.
    queue.Pause(true, QByteArray());
    // Back to the courses list, from which the later steps can open the course.
    QTest::mouseClick(downloads->BackButton(), Qt::LeftButton);
    WaitFor([&] { return side->Courses()->isVisible(); }, kLong);
}

// Shows what the earlier steps have left as progress: the card's share done, then the lesson that
// Continue resumes. It therefore belongs after the steps that play lessons and pass the exam.
void Gallery::Progress(const QByteArray& lid, const QByteArray& cid) {
    WSide* side = win_->Side();
    OpenCourse& course = root_->Course();
    course.Leave();
    WCourse* card = nullptr;
    // Looks the card up again on each poll and stores it in the outer variable, so no pointer from
    // an earlier state of the list is kept. When the wait succeeds, card is not null and can be
    // used for the click below.
    auto cardShown = [&] {
        card = nullptr;
        for (WCourse* c : side->Courses()->Cards())
            if (c->Lid() == lid && c->Cid() == cid) card = c;
        return card && card->isVisible();
    };
    if (!WaitFor(cardShown, kLong))
        return Missing(QStringLiteral("courses-progress"), QStringLiteral("The courses list"),
                       QStringLiteral("the card never showed"));
    Shot(QStringLiteral("courses-progress"),
         QStringLiteral("Courses list: the demo course's share done and its Continue button"));
    PlaySession& session = root_->Session();
    // One click both opens the course and starts playback. The wait below covers the two together:
    // course open, an item selected, three seconds reached and the sidebar enabled.
    QTest::mouseClick(card->ContinueButton(), Qt::LeftButton);
    if (!WaitFor(
            [&] {
                return course.state() == OpenCourse::State::Open && course.Current() >= 0 &&
                       session.Second() >= 3 && side->isEnabled();
            },
            kLong))
        return Missing(QStringLiteral("continued"), QStringLiteral("Continue"),
                       QStringLiteral("nothing played"));
    win_->Play(0);
    WaitFor([&] { return !session.Playing(); }, kLong);
    win_->Main()->Activity(true);
    Shot(QStringLiteral("continued"),
         QStringLiteral("After Continue: the lesson played last, resumed; the rows' bars and "
                        "the segments' counts of items done"));
    course.Stop(PlaySession::Why::Stop);
}

// Repeats the main screens with the sidebar below the video. It starts from the courses list, so
// that this one is also seen narrow, and gives the window its wide size back at the end.
void Gallery::Narrow(const QByteArray& lid, const QByteArray& cid) {
    WSide* side = win_->Side();
    root_->Course().Leave();
    WaitFor([&] { return side->Courses()->isVisible(); }, kLong);
    win_->resize(OnScreen(kNarrow));
    // The window is asked for its arrangement rather than its size, since the pictures are about
    // the arrangement.
    if (!WaitFor([&] { return win_->Narrow(); }, kLong))
        return Missing(QStringLiteral("narrow-courses"), QStringLiteral("The narrow window"),
                       QStringLiteral("never narrow"));
    Shot(QStringLiteral("narrow-courses"),
         QStringLiteral("Narrow window: the courses list below the video area"));
    OpenCourse& course = root_->Course();
    if (!OpenCourseAgain(lid, cid)) return;
    PlaySession& session = root_->Session();
    if (SelectAndWait(QString::fromLatin1(kLesson), [&] { return session.Second() >= 3; })) {
        win_->Play(0);
        WaitFor([&] { return !session.Playing(); }, kLong);
        win_->Main()->Activity(true);
        Shot(QStringLiteral("narrow-playing"),
             QStringLiteral("Narrow window: a lesson paused, the outline below"));
    }
    if (SelectAndWait(QString::fromLatin1(kExam), [&] { return win_->Exam()->isVisible(); }))
        Shot(QStringLiteral("narrow-exam"), QStringLiteral("Narrow window: the exam"));
    if (SelectAndWait(QString::fromLatin1(kText), [&] {
            auto* reader = win_->Main()->findChild<QTextBrowser*>();
            return reader && reader->isVisible();
        }))
        Shot(QStringLiteral("narrow-text"), QStringLiteral("Narrow window: the text reader"));
    course.Stop(PlaySession::Why::Stop);
    win_->resize(OnScreen(kWide));
}

// Pictures the notes pane, the note dialog and the key help on a paused lesson. It writes real
// notes into the store and marks a loop, and undoes both at the end, so the later steps find the
// lesson without them.
void Gallery::Notes(const QByteArray& lid, const QByteArray& cid) {
    if (!OpenCourseAgain(lid, cid)) return;
    WSide* side = win_->Side();
    WMain* main = win_->Main();
    PlaySession& session = root_->Session();
    const int index = RowNamed(QString::fromLatin1(kLesson));
    const Outline::Item* item = root_->Course().Item(index);
    // A missing item is tested first, so nothing is selected without one and item->id below is
    // never read through null.
    if (!item ||
        !SelectAndWait(QString::fromLatin1(kLesson), [&] { return session.Second() >= 2; }))
        return Missing(QStringLiteral("notes"), QStringLiteral("The notes pane"),
                       QStringLiteral("the lesson never played"));
    // Paused, so that the position stays where place() puts it while the loop keys are pressed.
    win_->Play(0);
    WaitFor([&] { return !session.Playing(); }, kLong);
    // Three notes of the lesson, one a bookmark, and one that holds markup: it shows as
    // written.
    QList<qint64> made;
    // The ids are collected because they are the only handle by which the notes are removed at the
    // end. The second note, at 9 s, has an empty text: that is the bookmark.
    made << NoteStore::Add(lid, cid, item->id, 4, QStringLiteral("The plan of the course"));
    made << NoteStore::Add(lid, cid, item->id, 9, QString());
    made << NoteStore::Add(lid, cid, item->id, 12,
                           QStringLiteral("Ask about <b>this</b> next week,\nwith an example"));
    // The notes went straight into the store, past the pane, so the pane is told to read them
    // again.
    win_->Notes()->Reload();
    // A loop from 5 s to 8 s, marked with the loop key at each end.
    auto place = [&](int second) {
        // Seek itself is the predicate: it is called again until it accepts the request. The
        // second wait is for the session to report exactly this second, since the loop key marks
        // the position the lesson is at.
        return WaitFor([&] { return root_->Engine().Seek(second, Playback::kPrecise); }, kLong) &&
               WaitFor([&] { return session.Second() == second; }, kLong);
    };
    if (place(5)) QTest::keyClick(win_, Qt::Key_L);
    // The second mark closes the loop. The key is pressed only where the position was reached, so
    // a mark is not set at a wrong place.
    if (place(8)) QTest::keyClick(win_, Qt::Key_L);
    side->ShowNotes();
    main->Activity(true);
    Shot(QStringLiteral("notes"),
         QStringLiteral("The notes pane by item and time (a bookmark, a note with markup shown as "
                        "written); the seek bar with the note marks and a loop from 5 s to 8 s"));

    QTest::keyClick(win_, Qt::Key_N);
    if (WaitFor([this] { return win_->Notes()->Dialog() != nullptr; }, kLong)) {
        // Typed only once the dialog exists, because the editor belongs to it.
        QTest::keyClicks(win_->Notes()->Editor(), QStringLiteral("Remember the second example"));
        ScreenShot(QStringLiteral("note-dialog"), QStringLiteral("The N key asks for a note"));
        // Leaves by reject and not by accept: the clean-up below knows just the three ids in made.
        win_->Notes()->Dialog()->reject();
    } else {
        Missing(QStringLiteral("note-dialog"), QStringLiteral("The note dialog"),
                QStringLiteral("no dialog"));
    }
    // The dialog must be gone before the main window is made active for the next key.
    WaitFor([this] { return win_->Notes()->Dialog() == nullptr; }, kLong);

    // The note dialog was the active window. Qt's window shortcuts fire only in the active window,
    // so the main window is activated and waited for before F1 is sent.
    win_->activateWindow();
    QTest::qWaitForWindowActive(win_, kLong);
    QTest::keyClick(win_, Qt::Key_F1);
    // Tested without a wait: the help is expected to be up when the key event has been handled.
    if (win_->Keys()->isVisible())
        Shot(QStringLiteral("key-help"), QStringLiteral("The key help over the video area (F1)"));
    else
        Missing(QStringLiteral("key-help"), QStringLiteral("The key help"),
                QStringLiteral("never shown"));
    // Sent to the help itself, not to the window, so that this is the widget that handles Escape.
    QTest::keyClick(win_->Keys(), Qt::Key_Escape);

    QTest::keyClick(win_, Qt::Key_L); // the loop's third mark clears it
    for (qint64 id : made)
        NoteStore::Remove(id);
    // Reads the store again, so that the pane does not keep showing the notes just removed.
    win_->Notes()->Reload();
    side->HideNotes();
    root_->Course().Stop(PlaySession::Why::Stop);
}

// Pictures a caption over the video and the transcript pane beside it. It prepares its own
// starting point, size, course, caption language and main area, and so does not depend on how the
// steps before it ended.
void Gallery::Captions(const QByteArray& lid, const QByteArray& cid) {
    // Set again here because Narrow can return early and leave the window narrow.
    win_->resize(OnScreen(kWide));
    WMain* main = win_->Main();
    WSide* side = win_->Side();
    OpenCourse& course = root_->Course();
    if (course.state() != OpenCourse::State::Open) course.Open(lid, cid);
    if (!WaitFor([&] { return course.state() == OpenCourse::State::Open && side->isEnabled(); },
                 kLong)) {
        Missing(QStringLiteral("caption"), QStringLiteral("A caption over the video"),
                QStringLiteral("the course never opened"));
        return;
    }
    // In the interface's language when the lesson has it.
    CaptionChoice::SetLanguage(language_ == QLatin1String("English") ? QStringLiteral("en")
                               : language_ == QLatin1String("Farsi") ? QStringLiteral("fa")
                                                                     : QString());
    // Captions are switched on before the lesson is selected, since the wait below is for a
    // visible caption; the last line of the step switches them off.
    win_->Captions()->SetShown(true);
    course.Stop(PlaySession::Why::Stop);
    // From the course picture, as after a stop: the reader of the text shown last would
    // otherwise still lie over the video.
    main->ShowCoursePicture();
    PlaySession& session = root_->Session();
    LCaption* line = main->Caption();
    // A demo course without captions has nothing to show here yet.
    const Outline::Item* lesson = course.Item(RowNamed(QString::fromLatin1(kLesson)));
    // Warned about but not counted as missing, so a demo course without captions does not change
    // the result of the run.
    if (!lesson || lesson->caps.isEmpty()) {
        qWarning("gallery: the demo lesson names no captions");
        return;
    }
    if (!SelectAndWait(QString::fromLatin1(kLesson),
                       [&] { return session.Second() >= 3 && line->isVisible(); })) {
        Missing(QStringLiteral("caption"), QStringLiteral("A caption over the video"),
                QStringLiteral("no caption showed"));
        return;
    }
    win_->Play(0);
    WaitFor([&] { return !session.Playing(); }, kLong);
    // Playback ran on until the pause took effect, so the caption seen before may have given way
    // to a gap; its visibility is tested once more.
    WaitFor([&] { return line->isVisible(); }, kLong);
    main->Activity(true);
    Shot(QStringLiteral("caption"),
         QStringLiteral("A lesson paused with its caption over the video, above the foot bar "
                        "with the captions button"));
    // Triggers the action directly, which does what choosing it would do without opening a menu
    // with its own event loop.
    main->Foot()->Captions()->TranscriptAction()->trigger();
    // Current() is at least 0 once a cue is marked as the current one, and the highlight is part
    // of the picture.
    WaitFor([&] { return side->Transcript()->Current() >= 0; }, kLong);
    Shot(QStringLiteral("transcript"),
         QStringLiteral("The transcript pane: the lesson's cues with their times, the current "
                        "one highlighted"));
    side->Transcript()->BackButton()->click();
    win_->Captions()->SetShown(false);
}
