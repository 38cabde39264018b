// Notes, the loop and the key help in the main window: a course row in the real database,
// its items packed from generated media and played into a PulseAudio null sink.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "library/CourseLibrary.h"
#include "library/NoteStore.h"
#include "library/SNotes.h"
#include "library/WNote.h"
#include "media/Decoder.h"
#include "overlays/MKeys.h"
#include "player_ui/BButton.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "player_ui/WSlider.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/NotesView.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {
// Before a course text or a note in a left-to-right interface.
const QString kLeftToRight(QChar(0x200E));

// The dialog's button with text, or null.
QPushButton* Button(QWidget* dialog, const QString& text) {
    // A null dialog gives null back, so a lookup such as ActiveDialog(), which returns null when
    // no dialog shows, can be passed in directly.
    if (!dialog) return nullptr;
    // The search goes through nested children and compares the visible label exactly, so under a
    // loaded translation the caller must pass the translated text, as looks() does with
    // NotesView::tr("Cancel").
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// What a tool tip shows, as text on the screen.
QString ShownTip() {
    // Qt shows its tips in a private top-level label, which can only be found by class name. The
    // label's text is read as HTML and turned back into plain text: a note escaped as
    // "&lt;b&gt;bold&lt;/b&gt;" comes back as "<b>bold</b>", while an unescaped one would lose its
    // tags and fail the comparison.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QTextDocument document;
            document.setHtml(static_cast<QLabel*>(top)->text());
            return document.toPlainText();
        }
    }
    // An empty result means that no tip shows yet, which lets QTRY_COMPARE poll until one does.
    return QString();
}
} // namespace

// The tests share one stored course of two items and one Config, both made once in initTestCase().
// Each test that needs the window builds its own Root, opens the course through Open() and stops
// it before the Root goes out of scope. Only the notes are cleared between tests, so a test that
// changes config_ has to put it back.
class NotesWindowTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        // With a left-to-right interface the pane puts kLeftToRight before a note's text, which
        // addEditDelete() counts on.
        config_->ltr = true;
        // The clip lengths, 60 and 40 seconds, are repeated in the media entries below and bound
        // the seconds a test may play from: 41 in clickPlaysFromThere() fits the first item but
        // would lie past the end of the second.
        first_ = Rig::Make(81, Rig::Clip(60), false);
        second_ = Rig::Make(82, Rig::Clip(40), false);
        QVERIFY(first_.size[0] > 0 && second_.size[0] > 0);
        // The order here is the outline's order. Select(0), the item column of
        // clickPlaysFromThere_data() and the headings in the exported file all depend on the first
        // item being index 0.
        const QJsonArray data{Rig::MediaEntry(first_, "Lesson one", 60),
                              Rig::MediaEntry(second_, "Lesson two", 40)};
        CourseLibrary::Row row;
        row.lid = lid_;
        row.cid = cid_;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        // This name becomes the "# Listening" heading that exportWritesTheFile() expects.
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"name", "Listening"}}).toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    // A QSqlQuery built from a text runs it at once on the default connection. This happens before
    // each data row too, so the note counts in the tests start from zero, while the course row
    // stays.
    void init() { QSqlQuery(QStringLiteral("DELETE FROM notes")); }

    // N pauses and asks; the note is stored at the second, marked on the seek bar with
    // its text as the tip and listed in the pane, all as written; then edited and deleted
    // from the pane. The foot bar's button adds a bookmark.
    void addEditDelete() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        // Waiting for second 3 keeps the note away from 0, so a note wrongly stored at the start
        // could not pass for a right one.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 3, 30000);
        QVERIFY(root.Session().Playing());

        QTest::keyClick(&win, Qt::Key_N);
        NotesView* notes = win.Notes();
        QVERIFY(notes->Dialog());
        QVERIFY(!root.Session().Playing());
        // Read after N has paused playing. While it played, the second could move on between this
        // line and the comparison with the stored note.
        const int second = root.Session().Second();
        // The tags and the ampersand show whether the text is treated as markup on its way through
        // the database, the tip and the pane.
        const QString written = QStringLiteral("<b>bold</b> & point");
        QTest::keyClicks(notes->Editor(), written);
        QPushButton* save = Button(notes->Dialog(), QStringLiteral("Save"));
        QVERIFY(save);
        save->click();
        QTRY_VERIFY(!notes->Dialog());
        QVERIFY(root.Session().Playing()); // on again, as it was

        QList<Note> stored = NoteStore::Course(lid_, cid_);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].item, first_.id);
        QCOMPARE(stored[0].second, second);
        QCOMPARE(stored[0].text, written);

        WSlider* bar = win.Main()->Foot()->SeekBar();
        QCOMPARE(bar->Marks().size(), 1);
        QCOMPARE(bar->Marks()[0].second, second);
        // The tip is asked for with a made-up help event instead of a resting mouse. ColumnOf()
        // gives the x of the note's second on the bar, and the event needs that point both in the
        // bar's coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, QPoint(bar->ColumnOf(second), bar->height() / 2),
                        bar->mapToGlobal(QPoint(bar->ColumnOf(second), bar->height() / 2)));
        QApplication::sendEvent(bar, &help);
        QTRY_COMPARE(ShownTip(), written);
        QToolTip::hideText();

        win.Side()->NotesButton()->click();
        SNotes* pane = win.Side()->Notes();
        QVERIFY(pane->isVisible());
        QVERIFY(!win.Side()->Course()->isVisible());
        QCOMPARE(pane->Rows().size(), 1);
        // This pointer serves only until the edit. After a save or a delete the rows are taken
        // from the pane again.
        WNote* row = pane->Rows()[0];
        // A QLabel left at its default format would guess that this text is rich and draw "bold"
        // without its tags.
        QCOMPARE(row->Text()->textFormat(), Qt::PlainText);
        QCOMPARE(row->Text()->text(), kLeftToRight + written);

        // Edit: the dialog holds the text; what is saved replaces it everywhere.
        row->EditButton()->click();
        QVERIFY(notes->Dialog());
        QCOMPARE(notes->Editor()->toPlainText(), written);
        notes->Editor()->setPlainText(QStringLiteral("second thought"));
        Button(notes->Dialog(), QStringLiteral("Save"))->click();
        QTRY_VERIFY(!notes->Dialog());
        QCOMPARE(NoteStore::Course(lid_, cid_)[0].text, QStringLiteral("second thought"));
        // Still one row: saving an edit replaces the note and does not add a second one.
        QCOMPARE(pane->Rows().size(), 1);
        QCOMPARE(pane->Rows()[0]->Text()->text(), kLeftToRight + QStringLiteral("second thought"));
        QCOMPARE(bar->Marks()[0].text, QStringLiteral("second thought"));

        // The foot bar's button: an empty note is a bookmark.
        win.Main()->Foot()->NoteButton()->click();
        QVERIFY(notes->Dialog());
        Button(notes->Dialog(), QStringLiteral("Save"))->click();
        QTRY_VERIFY(!notes->Dialog());
        QCOMPARE(pane->Rows().size(), 2);
        QCOMPARE(bar->Marks().size(), 2);
        // The bookmark is expected at index 1: it was added later, and playing had gone on since
        // the first note, so its second is not earlier.
        QVERIFY(NoteStore::Course(lid_, cid_)[1].text.isEmpty());
        QCOMPARE(pane->Rows()[1]->Text()->text(), QStringLiteral("Bookmark"));

        // Delete asks first; Cancel keeps the note, Delete removes it.
        pane->Rows()[0]->DeleteButton()->click();
        // The question does not block: click() returns while it is still open, so the test can
        // answer it from the lines that follow.
        QWidget* ask = ActiveDialog();
        QVERIFY(ask);
        Button(ask, QStringLiteral("Cancel"))->click();
        QTRY_VERIFY(!ActiveDialog());
        QCOMPARE(NoteStore::Course(lid_, cid_).size(), 2);
        pane->Rows()[0]->DeleteButton()->click();
        Button(ActiveDialog(), QStringLiteral("Delete"))->click();
        QTRY_VERIFY(!ActiveDialog());
        stored = NoteStore::Course(lid_, cid_);
        QCOMPARE(stored.size(), 1);
        // The empty text shows that the bookmark is what remains, so the note of row 0 was deleted
        // and not its neighbour.
        QVERIFY(stored[0].text.isEmpty());
        QCOMPARE(pane->Rows().size(), 1);
        QCOMPARE(bar->Marks().size(), 1);

        // Back to the outline.
        pane->BackButton()->click();
        QVERIFY(!pane->isVisible());
        QVERIFY(win.Side()->Course()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A click on a note plays its item from its second: another item starts there, the
    // playing one goes there.
    void clickPlaysFromThere_data() {
        QTest::addColumn<int>("playing"); // the item playing before the click, -1 for none
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("second");
        QTest::newRow("nothing playing") << -1 << 1 << 25;
        QTest::newRow("another item") << 0 << 1 << 12;
        QTest::newRow("the same item") << 0 << 0 << 41;
    }
    void clickPlaysFromThere() {
        QFETCH(int, playing);
        QFETCH(int, item);
        QFETCH(int, second);
        const MediaItem& media = item == 0 ? first_ : second_;
        // The note is stored before the course opens, so the pane has to get it from the database
        // and not from the note dialog.
        QVERIFY(NoteStore::Add(lid_, cid_, media.id, second, QStringLiteral("here")) > 0);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        // With -1 nothing is selected, and the click on the note has to start the item by itself.
        if (playing >= 0) {
            root.Course().Select(playing);
            QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
        }
        QList<int> seeks;
        // Connected only after the wait above, so reports from the item's own start are not
        // counted. With win as the context the lambda runs in the window's thread, even for a
        // signal emitted from another one, so the list needs no lock.
        connect(&root.Engine(), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        win.Side()->ShowNotes();
        SNotes* pane = win.Side()->Notes();
        QCOMPARE(pane->Rows().size(), 1);
        WNote* row = pane->Rows()[0];
        QTest::mouseClick(row->Text(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        // The first report after the seek is compared, because Session().Second() moves on while
        // the item plays.
        QCOMPARE(seeks.first(), second);
        QCOMPARE(root.Course().Current(), item);
        QCOMPARE(root.Session().Media().id, media.id);
        // One second further shows that playing runs on from the note: for a note at 25 this waits
        // for 26.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= second + 1, 30000);
        QVERIFY(root.Session().Playing());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // "Export notes" writes the open course's notes to the file, in the outline's order;
    // a file that cannot be written says so.
    void exportWritesTheFile() {
        // The second item's note is added first, so a file written in the order of adding would
        // fail the comparison.
        NoteStore::Add(lid_, cid_, second_.id, 3, QStringLiteral("later <i>item</i>"));
        NoteStore::Add(lid_, cid_, first_.id, 65, QString());
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        const QString path = Rig::Folder() + QStringLiteral("/notes.md");
        QVERIFY(win.Notes()->Export(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Second 65 is one minute and five seconds, written 0:01:05, and the empty note leaves
        // only its time. The angle brackets get a Markdown backslash, so the tags stay visible as
        // text; each "\\" in this literal is one backslash in the file.
        QCOMPARE(file.readAll(),
                 QByteArray("# Listening\n\n## Lesson one\n\n- 0:01:05\n\n"
                            "## Lesson two\n\n- 0:00:03 later \\<i\\>item\\</i\\>\n"));
        QVERIFY(!win.Notes()->Export(Rig::Folder() + QStringLiteral("/no/such/folder/notes.md")));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // L marks the loop's start, then its end, and the seek bar shows the stretch; the third
    // L clears it.
    void loopKeys() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
        // Set up before the first L, so the count of 2 further down covers both marks and also
        // shows that pausing and playing on report no loop change.
        QSignalSpy changed(&root.Session(), &PlaySession::LoopChanged);
        // Playing is paused before each mark, so the second read on the next line is still the
        // current one when L arrives.
        win.Play(0);
        const int start = root.Session().Second();
        QTest::keyClick(&win, Qt::Key_L);
        QCOMPARE(root.Session().Loop().Start(), start);
        win.Play(1);
        // Two more seconds keep the loop's end apart from its start.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= start + 2, 30000);
        win.Play(0);
        const int end = root.Session().Second();
        QTest::keyClick(&win, Qt::Key_L);
        QCOMPARE(root.Session().Loop().End(), end);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last(), (QList<QVariant>{start, end}));
        QTest::keyClick(&win, Qt::Key_L);
        QVERIFY(!root.Session().Loop().Marked());
        // A cleared loop is reported as -1 for both ends.
        QCOMPARE(changed.last(), (QList<QVariant>{-1, -1}));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // ? and F1 show the key help over the video area; any key or click closes it, and the
    // key that closes it does nothing else.
    void keyHelp_data() {
        // Space and L have their own effect in the player, so a key that got through the help
        // would show at the end of the test: Space would flip Playing(), and L would mark a loop's
        // start.
        QTest::addColumn<int>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("? then Space") << int(Qt::Key_Question) << "space";
        QTest::newRow("F1 then L") << int(Qt::Key_F1) << "l";
        QTest::newRow("F1 then a click") << int(Qt::Key_F1) << "click";
    }
    void keyHelp() {
        QFETCH(int, open);
        QFETCH(QString, close);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 1, 30000);
        const bool wasPlaying = root.Session().Playing();
        MKeys* keys = win.Keys();
        QVERIFY(!keys->isVisible());
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check below needs the window active first.
        win.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win));
        QTest::keyClick(&win, Qt::Key(open));
        QVERIFY(keys->isVisible());
        QCOMPARE(QApplication::focusWidget(), keys); // the next key is the help's
        // The help's geometry is relative to its parent and the rect starts at 0,0, so equality
        // means that the help covers the whole main area.
        QCOMPARE(keys->geometry(), win.Main()->rect());
        // Two labels for each entry and two besides: ten entries would give 2 * 10 + 2 = 22. A
        // change to the help's layout has to keep this sum or change it here.
        QCOMPARE(keys->findChildren<QLabel*>().size(), 2 * keys->Count() + 2);
        if (close == QLatin1String("click"))
            QTest::mouseClick(keys, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(),
                            close == QLatin1String("l") ? Qt::Key_L : Qt::Key_Space);
        QVERIFY(!keys->isVisible());
        QCOMPARE(root.Session().Playing(), wasPlaying);
        QVERIFY(!root.Session().Loop().Marked());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The key help speaks the interface language.
    void keyHelpIsTranslated() {
        // The translation has to be loaded before MKeys is built, because the labels are read
        // right after its constructor. It stays loaded while this object lives.
        const LanguageShot farsi(QStringLiteral("Farsi"));
        QVERIFY(farsi.Loaded());
        QWidget area;
        // Owned by area, which deletes it at the end of the test.
        auto* keys = new MKeys(&area);
        QStringList texts;
        for (QLabel* label : keys->findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("کلیدها و ماوس")));
        QVERIFY(texts.contains(QStringLiteral("یادداشت در همین لحظه")));
        QVERIFY(!texts.contains(QStringLiteral("Play or pause")));
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the seek bar with notes and
    // a loop, the note dialog, the notes pane and the key help, in each language.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        config_->ltr = language == QLatin1String("English");
        NoteStore::Add(lid_, cid_, first_.id, 6, QStringLiteral("Key idea: <b>stays</b> as typed"));
        NoteStore::Add(lid_, cid_, first_.id, 30, QString());
        NoteStore::Add(lid_, cid_, second_.id, 75, QStringLiteral("Ask about this\non Monday"));
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
        // Paused, so that Place() can settle on an exact second and the loop is marked from 12 to
        // 20.
        win.Play(0);
        QVERIFY(Place(root, 12));
        root.Session().MarkLoop();
        QVERIFY(Place(root, 20));
        root.Session().MarkLoop();
        win.Side()->ShowNotes();
        // Activity(true) keeps the bars from being hidden as idle, so the seek bar with its marks
        // is in the picture.
        win.Main()->Activity(true);
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("notes-pane-and-seek-bar"))));
        QTest::keyClick(&win, Qt::Key_N);
        QVERIFY(win.Notes()->Dialog());
        QTest::keyClicks(win.Notes()->Editor(), QStringLiteral("A thought"));
        QTest::qWait(300);
        QVERIFY(win.Notes()->Dialog()->grab().save(shot.Path(QStringLiteral("note-dialog"))));
        Button(win.Notes()->Dialog(), NotesView::tr("Cancel"))->click();
        QTRY_VERIFY(!win.Notes()->Dialog());
        win.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win));
        QTest::keyClick(&win, Qt::Key_F1);
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("key-help"))));
        QTest::keyClick(win.Keys(), Qt::Key_Escape);
        root.Course().Stop(PlaySession::Why::Close);
        // config_ outlives this test, so the direction goes back to what initTestCase() set.
        config_->ltr = true;
    }

private:
    bool Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().Open(lid_, cid_);
        // The state alone is not enough: the tests use the outline and the sidebar at once, so
        // this also waits until the outline shows its two items and the sidebar is enabled. False
        // after 30 seconds, or at once if the window was never exposed.
        return Rig::WaitFor(
            [&] {
                return root.Course().state() == OpenCourse::State::Open &&
                       win.Side()->Course()->isVisible() &&
                       win.Side()->Course()->Rows().size() == 2 && win.Side()->isEnabled();
            },
            30000);
    }
    // Puts the session at exactly this second. Seek() is tried again until it is accepted, then
    // the session's second is awaited. Playing must be paused first, because the equality could be
    // missed while the second moves on.
    static bool Place(Root& root, int second) {
        if (!Rig::WaitFor([&] { return root.Engine().Seek(second, 0); }, 20000)) return false;
        return Rig::WaitFor([&] { return root.Session().Second() == second; }, 20000);
    }
    // The first visible WDialog, or null. Hidden dialogs do not count, even if they still exist,
    // so null is also how a test sees that the question has closed. It does not tell two open
    // dialogs apart.
    static QWidget* ActiveDialog() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<WDialog*>(top) && top->isVisible()) return top;
        return nullptr;
    }

    std::unique_ptr<Config> config_;
    // The two ids are twelve bytes long and differ from each other. The stored row, the notes and
    // Open() must use the same pair, or the course and its notes would not be found.
    const QByteArray lid_ = QByteArray(12, '\x61');
    const QByteArray cid_ = QByteArray(12, '\x62');
    // Filled in initTestCase(); their ids tie a stored note to its item.
    MediaItem first_;
    MediaItem second_;
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(NotesWindowTest)
#include "tst_notes_window.moc"
