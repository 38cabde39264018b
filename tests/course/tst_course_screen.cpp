// The course screen in a window that stands in for the main window: segments open and
// lock, rows show their texts and highlight, the search filters, the media menu follows
// the cache files on disk, and the rows call the window.
#include "BuildProfile.h"
#include "app/Config.h"
#include "app/IconTable.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "course/SCourse.h"
#include "course/WAction.h"
#include "course/WExam.h"
#include "course/WMedia.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "course/WText.h"
#include "media/CacheName.h"
#include "overlays/WLoad.h"
#include "player_ui/BButton.h"
#include "tst_course_screen_rig.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {
// The left-to-right and right-to-left marks, which draw nothing. Labels open with one of them, so
// expected texts must carry it too: without it two texts print alike and still compare unequal.
const QChar lrm(0x200E);
const QChar rlm(0x200F);

// Answers the menu and the dialog a row runs modally: notes what they show, then picks
// the entry and the button named beforehand (an empty entry closes the menu).
class Answerer final : public QObject {
public:
    // Make the object before the click that opens the menu. That click does not return while the
    // menu runs, so the timer started here is what gets a turn in the menu's own event loop.
    Answerer(const QString& entry, const QString& button) : entry_(entry), button_(button) {
        connect(&timer_, &QTimer::timeout, this, &Answerer::Tick);
        timer_.start(20);
    }

    // Both flags go from false to true and stay there, so one Answerer deals with one menu and one
    // dialog. Tests read the results after their click has returned.
    bool menuSeen = false;
    QStringList entries;
    bool dialogSeen = false;
    QString message;

private:
    void Tick() {
        // Every path through this branch returns, so a tick handles a menu or a dialog and not
        // both; the dialog gets its turn once no menu is the active popup.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // A menu that is still up at a later tick is not read again, which keeps its texts
            // from being added to entries twice.
            if (menuSeen || !menu->isVisible()) return;
            // Entries that are not a WAction have no Label to read or click, so they do not appear
            // in entries.
            QList<WAction*> actions;
            for (QAction* a : menu->actions())
                if (auto* w = qobject_cast<WAction*>(a)) actions << w;
            // Leaving before menuSeen is set turns this into a retry: the next tick, 20 ms later,
            // looks again. A click on a label without its final place could miss it.
            for (WAction* a : actions)
                if (!a->Label()->isVisible()) return; // not laid out yet
            menuSeen = true;
            for (WAction* a : actions)
                entries << a->Label()->text();
            // The menu has to be closed here, since the click in the test that opened it waits
            // until it is gone.
            if (entry_.isEmpty()) {
                menu->close();
                return;
            }
            // The click goes to the label itself, so the label's own mouse handling is tested
            // along with the action. The text must match exactly; an entry that the menu lacks is
            // not clicked and the menu stays up.
            for (WAction* a : actions)
                if (a->Label()->text() == entry_) QTest::mouseClick(a->Label(), Qt::LeftButton);
            return;
        }
        if (auto* dialog = qobject_cast<WDialog*>(QApplication::activeModalWidget())) {
            if (dialogSeen || !dialog->isVisible()) return;
            dialogSeen = true;
            // The texts are joined with nothing between them and in the order the labels are
            // found, so a test should look for a part of the message and not compare the whole.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                message += label->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == button_) QTest::mouseClick(b, Qt::LeftButton);
        }
    }

    QString entry_;
    QString button_;
    QTimer timer_;
};

// Tells which arrow is shown by identity, not by looking at pixels: copies of a pixmap share its
// cache key as long as none is changed. An arrow that is neither icon gives an empty string, which
// matches no expected key.
QString arrowKey(WSegHead* head) {
    const QPixmap shown = head->Arrow()->pixmap(Qt::ReturnByValue);
    for (const char* key : {"uw", "dw"})
        if (shown.cacheKey() == IconTable::Get(key).cacheKey()) return key;
    return QString();
}

// Makes a file of exactly this many bytes; 0 gives an empty file, which is not the same as no
// file. The file is closed when f goes out of scope, so its size on disk is final on return. A
// failed check marks the test as failed but leaves just this function, and the caller runs on.
void writeFile(const QString& path, qint64 bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(QByteArray(int(bytes), 'x')) == bytes);
}
// Counts the presses that reach a widget, its children's included.
class PressCount final : public QObject {
public:
    // A mouse press that a child ignores is offered to its parent next, and that is how presses on
    // children arrive here. A child that accepts the press would keep it from being counted.
    explicit PressCount(QWidget* target) { target->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        // Returning false lets the event go on to the widget, so counting does not change what the
        // test observes.
        return false;
    }
};

// Counts the releases of the mouse's back button that reach a widget.
class BackReleases final : public QObject {
public:
    explicit BackReleases(QWidget* target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is checked before the cast, because other kinds of event pass through here that
        // are not a QMouseEvent.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::BackButton)
            ++count;
        return false;
    }
};

// Through the window system's way in: a press on target, a pause until the press has
// reached it (the pane's scroller holds a press back a moment before it hands it on),
// then a drag upwards that scrolls the pane, and the release.
// The scroller moves the pane on its own timer while the button is held: the release comes
// once the pane has moved, or a release long after the last move (a busy machine) would
// end the drag with nothing scrolled.
void PressPauseDrag(QWidget* target, const QScrollBar* bar) {
    // The events go to the QWindow, so their positions are in window coordinates and whatever lies
    // at that point receives them. The target must therefore be in view, not scrolled away or
    // covered.
    QWindow* window = target->window()->windowHandle();
    const QPoint start = target->mapTo(target->window(), target->rect().center());
    PressCount count(target);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTRY_COMPARE(count.presses, 1);
    // Ten moves of 15 pixels end 150 above the start. The release below uses that same point, so
    // it adds no movement of its own.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, start - QPoint(0, 15 * step));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 20000);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 150));
}
} // namespace

// Takes the place of the system browser: remembers the addresses it is asked to open.
class UrlSink final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this method by its name and passes the address, so it must stay a
    // slot called open that takes a QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each data row of
// each test. A slot ending in _data fills the table that its namesake fetches from. The helpers
// above the slots work on the window that init made for the current row.
class CourseScreenTest final : public QObject {
    Q_OBJECT
private:
    // One Config serves the whole run while the windows come and go. Tests change its flags, and
    // init sets them back before the next row.
    std::unique_ptr<Config> config_;
    std::unique_ptr<HostWindow> win_;
    QTemporaryDir folder_;

    SCourse* Course() { return win_->course; }

    // Loads an outline into the current window's course screen. The passed list holds the _id
    // values of exams already passed. Handling the pending events afterwards lets the layout catch
    // up before a test asks about visibility or clicks by position.
    void Open(const QJsonArray& data, const QStringList& passed = {}) {
        Course()->Load(folder_.path(), QJsonObject{{"name", "Course"}},
                       Outline::Build(data, passed));
        QApplication::processEvents();
    }
    // The first row with this name wins and an unknown name gives nullptr, so an outline in a test
    // needs different names for its rows. Segments are looked up apart from rows and may share a
    // name with one.
    WContent* Row(const QString& name) {
        for (WContent* row : Course()->Rows())
            if (row->Name() == name) return row;
        return nullptr;
    }
    WSegment* Seg(const QString& name) {
        for (WSegment* s : Course()->Segments())
            if (s->name == name) return s;
        return nullptr;
    }
    // Types into the search box as the learner would and waits for the search to run.
    void TypeSearch(const QString& text) {
        Course()->SearchButton()->click();
        QLineEdit* field = Course()->SearchField();
        field->clear();
        // No key leads straight to an empty field. Typing one letter and erasing it ends with
        // empty text but still counts as typing, so the search timer starts as it does for other
        // texts.
        if (text.isEmpty()) {
            QTest::keyClicks(field, QStringLiteral("x"));
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            // Key by key, also the letters no key code names.
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        QCOMPARE(field->text(), text);
        // Right after the last key the search must still be pending. Reading the rows before the
        // timer has run out would show the previous state, hence the wait for an idle timer and a
        // visible pane.
        QVERIFY(Course()->QuietTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(
            !Course()->QuietTimer()->isActive() && Course()->Scroll()->isVisible(), 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        Start::SetupApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        config_ = std::make_unique<Config>();
        // The icons are built once for all windows; arrowKey compares what a heading shows with
        // the pixmaps in this table.
        IconTable::Build();
        // A failure here keeps all the tests from running, which is right as most of them load
        // their course from this folder.
        QVERIFY(folder_.isValid());
    }

    void init() {
        // Some tests switch these flags, and without the reset the next row would inherit them.
        config_->ltr = true;
        config_->vlow = false;
        win_ = std::make_unique<HostWindow>();
        win_->show();
        // Visibility checks, grabs and clicks through the window handle need a window that is
        // really on screen, so nothing starts before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    }

    // Dropping the window after each row also drops its lists of selected, downloaded and deleted
    // rows, so a test can compare them with exact contents.
    void cleanup() { win_.reset(); }

    void segmentRules_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("collapsible");
        // The opacity of the arrow tells three states apart: 1.0 for a heading that was never
        // locked, 0.3 for a locked one and 0.999 for one unlocked again. Comparing doubles in Qt
        // Test tolerates far less than 0.001, so 0.999 and 1.0 are different results.
        QTest::addColumn<double>("opacity");

        QTest::newRow("starts closed") << QStringList{} << false << true << 1.0;
        QTest::newRow("heading click opens") << QStringList{"click"} << true << true << 1.0;
        QTest::newRow("second click closes")
            << QStringList{"click", "click"} << false << true << 1.0;
        QTest::newRow("current row opens and locks")
            << QStringList{"current a1"} << true << false << 0.3;
        QTest::newRow("locked heading ignores a click")
            << QStringList{"current a1", "click"} << true << false << 0.3;
        QTest::newRow("current elsewhere: stays open")
            << QStringList{"current a1", "move to b1"} << true << true << 0.999;
        // Traced: a1 becoming current opens and locks A, the move to b1 unlocks it but leaves it
        // open, and the click then closes it. The opacity stays at 0.999 and does not return to
        // 1.0.
        QTest::newRow("then folds again")
            << QStringList{"current a1", "move to b1", "click"} << false << true << 0.999;
    }
    void segmentRules() {
        QFETCH(QStringList, steps);
        QFETCH(bool, expanded);
        QFETCH(bool, collapsible);
        QFETCH(double, opacity);

        Open({Doc::Seg("A"), Doc::Media("a1", 60000), Doc::Media("a2", 60000), Doc::Seg("B"),
              Doc::Media("b1", 60000)});
        WSegment* a = Seg("A");
        // The steps are replayed in order on one fresh outline, and just the state after the last
        // one is checked. A step with an unknown name would be skipped silently.
        for (const QString& step : steps) {
            if (step == "click") {
                QTest::mouseClick(a->Head()->NameLabel(), Qt::LeftButton);
            } else if (step == "current a1") {
                Row("a1")->SetCurrent(true);
            } else if (step == "move to b1") {
                Row("a1")->SetCurrent(false); // the main window stops one item, then selects
                Row("b1")->SetCurrent(true);
            }
        }
        QCOMPARE(a->expanded, expanded);
        // The flag alone would not prove much: the container, the row inside it and the arrow must
        // all agree with it. The arrow is dw when open and uw when closed.
        QCOMPARE(a->Rows()->isVisible(), expanded);
        QCOMPARE(Row("a1")->isVisible(), expanded);
        QCOMPARE(arrowKey(a->Head()), expanded ? QString("dw") : QString("uw"));
        QCOMPARE(a->Head()->collapsible, collapsible);
        QCOMPARE(a->Head()->ArrowEffect()->opacity(), opacity);
        // The row that takes over must open and lock its own segment, just as a1 did with A.
        if (steps.contains("move to b1")) {
            QVERIFY(Seg("B")->expanded);
            QVERIFY(!Seg("B")->Head()->collapsible);
        }
    }

    void rowTexts_data() {
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("time"); // empty: no time label

        for (bool ltr : {true, false}) {
            const QString mark = ltr ? QString(lrm) : QString(rlm);
            const char* dir = ltr ? "ltr" : "rtl";
            // A media length is given in milliseconds: 330000 is 330 seconds, shown as 5:30.
            QTest::addRow("%s top-level first", dir) << ltr << "Trailer" << mark + "1. Trailer"
                                                     << "5:30";
            // The length of a text is given in minutes, so 90 shows as 1:30:00. The segment
            // heading before it takes no number, which makes this row the second.
            QTest::addRow("%s text in a segment", dir) << ltr << "Notes" << mark + "2. Notes"
                                                       << "1:30:00";
            // Notes is 2 and Quiz is 4, so just one of the two entries between them, the one with
            // stat 0 and the one of type xyz, uses up a number. The count does not start again at
            // the new segment.
            QTest::addRow("%s numbering runs on", dir) << ltr << "Quiz" << mark + "4. Quiz"
                                                       << "30:00";
            QTest::addRow("%s no duration", dir) << ltr << "Silent" << mark + "5. Silent"
                                                 << "";
        }
        QTest::newRow("markup in a name shows as written")
            << true << "<b>Bold</b>" << QString(lrm) + "6. <b>Bold</b>"
            << "1:00";
    }
    void rowTexts() {
        QFETCH(bool, ltr);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, time);

        config_->ltr = ltr;
        QJsonObject hidden = Doc::Media("Hidden", 1000);
        hidden["stat"] = 0;
        QJsonObject unknown = Doc::Media("Unknown", 1000, QString(), 1000, 0, "xyz");
        Open({Doc::Media("Trailer", 330000, QString(), 1000, 0, "aud"), Doc::Seg("Part 1"),
              Doc::Text("Notes", 90), hidden, unknown, Doc::Seg("Part 2"),
              Doc::Exam("Quiz", 30, false), Doc::Media("Silent", 0),
              Doc::Media("<b>Bold</b>", 60000)});
        WContent* row = Row(name);
        QVERIFY(row);
        Seg("Part 1")->SetExpanded(true);
        Seg("Part 2")->SetExpanded(true);
        QCOMPARE(row->NameLabel()->text(), shown);
        QCOMPARE(row->NameLabel()->textFormat(), Qt::PlainText);
        // The tip shows the name as written (the toolkit takes markup-like tips for HTML).
        const QString tip = row->NameLabel()->toolTip();
        // A plain name such as Trailer is compared directly. For the name with tags the tip is
        // HTML that must read as the name once converted, so an unescaped tip would lose its tags
        // here and fail.
        QCOMPARE(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText()
                                          : tip,
                 name);
        // A row without a time label counts as empty text, which is what a media item of 0
        // milliseconds is expected to have.
        QCOMPARE(row->TimeLabel() ? row->TimeLabel()->text() : QString(), time);
        QVERIFY(!row->IconLabel()->pixmap(Qt::ReturnByValue).isNull());
        // A name with markup would draw narrower as rich text than as written.
        QVERIFY(row->NameLabel()->sizeHint().width() >=
                row->NameLabel()->fontMetrics().horizontalAdvance(shown));
    }

    void longNamesElide() {
        // Eight times 24 characters less the trailing space makes 191, too long for the window.
        // The label must end in an ellipsis and be shorter than the name even with its number in
        // front, while the tip keeps the full name.
        const QString name = QString("Lesson about everything ").repeated(8).trimmed();
        Open({Doc::Seg(name), Doc::Media(name, 60000)});
        WContent* row = Course()->Rows().first();
        QVERIFY(row->NameLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(row->NameLabel()->text().size() < name.size());
        QCOMPARE(row->NameLabel()->toolTip(), name);
        QLabel* head = Seg(name)->Head()->NameLabel();
        QVERIFY(head->text().endsWith(QChar(0x2026)));
        QCOMPARE(head->toolTip(), name);
    }

    void description_data() {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("shown"); // empty: no label
        // Four kinds of description without visible text follow: nothing, an empty paragraph,
        // blanks including a non-breaking space, and a line break. None may leave an empty label
        // in the row.
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("empty paragraph") << "<p></p>"
                                         << "";
        QTest::newRow("only spaces and nbsp") << "<p> &nbsp;\n\t</p>"
                                              << "";
        QTest::newRow("only a line break") << "<div><br/></div>"
                                           << "";
        // The mark opens the paragraph's line; no empty line above it.
        QTest::newRow("text") << "<p>About this lesson</p>"
                              << "About this lesson";
        QTest::newRow("a link") << "<a href='https://example.org/'>more</a>"
                                << "more";
    }
    void description() {
        QFETCH(QString, desc);
        QFETCH(QString, shown);
        Open({Doc::Media("Lesson", 60000, desc), Doc::Media("Other", 60000)});
        WContent* row = Row("Lesson");
        // The label exists exactly when there is text to show. The early return then keeps the
        // rest from using a null label.
        QCOMPARE(row->DescLabel() != nullptr, !shown.isEmpty());
        if (shown.isEmpty()) return;
        QLabel* d = row->DescLabel();
        // What the label shows: the mark, then the text; a link in the mark colour.
        QTextDocument doc;
        // Reading the HTML back through a document compares what is seen and not how it is marked
        // up. If the mark stood in a paragraph of its own, a line break would turn up between it
        // and the text.
        doc.setHtml(d->text());
        QCOMPARE(doc.toPlainText(), QString(lrm) + shown);
        QTextCursor last(&doc);
        last.movePosition(QTextCursor::End);
        // A cursor reports the format of the character before it, so at the end of the document
        // this is the last letter. In the link case the link is the whole text, so that letter
        // belongs to it.
        QCOMPARE(last.charFormat().isAnchor(), desc.contains("<a "));
        if (desc.contains("<a ")) QCOMPARE(last.charFormat().foreground().color(), QColor("#FF0"));
        // The description is tied to the current row: hidden at first, shown once the row is
        // current, and hidden again afterwards.
        QVERIFY(!d->isVisible());
        row->SetCurrent(true);
        QVERIFY(d->isVisible());
        row->SetCurrent(false);
        QVERIFY(!d->isVisible());
    }

    void currentRowHighlights() {
        Open({Doc::Media("Lesson", 60000,
                         "<p>Watch <a href='https://example.org/x'>this"
                         " page</a> first</p>"),
              Doc::Media("Other", 60000)});
        WContent* row = Row("Lesson");
        row->SetCurrent(true);
        QCOMPARE(row->styleSheet(),
                 QString("WContent {background: #223333} #name {font-weight: bold} "
                         "#desc, #time, #name {color: #FFF}"));
        QTRY_VERIFY(row->DescLabel()->isVisible());
        // The point lies near the corner, clear of icon and text, so it shows the bare background.
        // The other row is checked as well, or a colour applied to all rows would pass.
        QCOMPARE(row->grab().toImage().pixelColor(3, 3), QColor("#223333"));
        QVERIFY(Row("Other")->grab().toImage().pixelColor(3, 3) != QColor("#223333"));
        QVERIFY(row->NameLabel()->font().bold());

        // The description's link opens nothing; the click selects the row like any other.
        UrlSink sink;
        // While this handler is set, an https address goes to the sink and not to a browser, so a
        // link that did open would be noticed.
        QDesktopServices::setUrlHandler("https", &sink, "open");
        QLabel* d = row->DescLabel();
        // Clicking at every tenth pixel along the middle of the label covers the link without
        // having to know where it was laid out. This gives several selections, so the check below
        // looks at the first one.
        for (int x = 5; x < d->width(); x += 10)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(x, d->height() / 2));
        // The handler is removed before the checks, because a failed check returns at once and
        // would leave Qt with a handler that points to a sink on this function's stack.
        QDesktopServices::unsetUrlHandler("https");
        QVERIFY(sink.opened.isEmpty());
        QVERIFY(!win_->selected.isEmpty());
        QCOMPARE(win_->selected.first(), row);

        row->SetCurrent(false);
        QCOMPARE(row->styleSheet(), QString());
        QVERIFY(!row->NameLabel()->font().bold());
    }

    void rowFields() {
        const QJsonObject exam = Doc::Exam("Gate", 10, true);
        const QJsonObject passedExam = Doc::Exam("Gate 2", 10, true);
        // Two exams that act as prerequisites, with a row before, between and after them. Only the
        // second is listed as passed.
        Open({Doc::Seg("S"), Doc::Text("Before", 1), exam, Doc::Text("Reading", 5), passedExam,
              Doc::Media("After", 60000)},
             {passedExam["_id"].toString()});
        auto* gate = qobject_cast<WExam*>(Row("Gate"));
        auto* gate2 = qobject_cast<WExam*>(Row("Gate 2"));
        auto* reading = qobject_cast<WText*>(Row("Reading"));
        QVERIFY(gate && gate2 && reading);
        // A row depends on the nearest such exam before it: Before has none, Reading and Gate 2
        // depend on Gate, and After depends on Gate 2 and no longer on Gate.
        QCOMPARE(Row("Before")->Prerequisite(), nullptr);
        QCOMPARE(reading->Prerequisite(), gate);
        QCOMPARE(gate2->Prerequisite(), gate);
        QCOMPARE(Row("After")->Prerequisite(), gate2);
        Outline model = Course()->Model();
        QVERIFY(model.Closed(reading->Index()));
        // Its exam is passed, whatever the first one's state.
        QVERIFY(!model.Closed(Row("After")->Index()));
        // Marking Gate as passed is the one change between the two checks on Reading, so it alone
        // must open the row.
        model.items[gate->Index()].passed = true;
        QVERIFY(!model.Closed(reading->Index()));
        QCOMPARE(gate->Mark(), 60);
        QCOMPARE(gate->Minutes(), 10);
        QCOMPARE(gate->Wait(), 5);
        QVERIFY(gate->Preq() && !gate->Online());
        QCOMPARE(gate->QuestionCount(), 1);
        QVERIFY(model.items[gate2->Index()].passed);
        // The picture's address in the body has to start with the folder given to Load.
        QCOMPARE(reading->Body(), "<p>Body <img src='" + folder_.path() + "/data/a.png'></p>");
        QCOMPARE(reading->Segment(), Seg("S"));
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown"); // every other segment and row is hidden

        const QStringList all{"Trailer",   "Introduction", "Welcome",  "Setup",   "Advanced",
                              "Deep Dive", "Final",        "Appendix", "Glossary"};
        // The search looks at a description as it is stored, tags included: span occurs just in
        // the markup around Hello. A matching row brings its segment into view, so Introduction is
        // listed too.
        QTest::newRow("markup in a description")
            << "span" << QStringList{"Introduction", "Welcome"};
        QTest::newRow("text only in a description")
            << "secret" << QStringList{"Advanced", "Deep Dive"};
        // It does not work the other way round: a segment that matches by its own name is shown
        // without its rows, so Welcome stays hidden.
        QTest::newRow("upper case finds a segment") << "INTRO" << QStringList{"Introduction"};
        QTest::newRow("upper case finds a row") << "DEEP" << QStringList{"Advanced", "Deep Dive"};
        QTest::newRow("segment description, no row") << "extras" << QStringList{"Appendix"};
        QTest::newRow("top-level row") << "trail" << QStringList{"Trailer"};
        // The capitals are outside ASCII and the last one has an accent. They must still find the
        // word in the description of Setup, which itself starts with a capital, so both sides need
        // the same lower-casing.
        QTest::newRow("full lower-case mapping")
            << QString::fromUtf8("ΑΡΧΉ") << QStringList{"Introduction", "Setup"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("empty text shows all") << "" << all;
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Open({Doc::Media("Trailer", 60000), Doc::Seg("Introduction"),
              Doc::Media("Welcome", 60000, "<span>Hello</span>"),
              Doc::Text("Setup", 3, QString::fromUtf8("<p>Αρχή</p>")), Doc::Seg("Advanced"),
              Doc::Media("Deep Dive", 60000, "<p>a <b>secret</b> word</p>"),
              Doc::Exam("Final", 20, false), Doc::Seg("Appendix", "<p>Extras</p>"),
              Doc::Text("Glossary", 2)});
        Seg("Introduction")->SetExpanded(true); // an open segment stays open, too

        TypeSearch(text);
        QStringList visible;
        // Asks whether the search hid the row and not whether it can be seen: a matching row
        // inside a closed segment is invisible without being hidden itself, and it still counts as
        // found.
        for (WContent* row : Course()->Rows())
            if (!row->isHidden()) visible << row->Name();
        for (WSegment* s : Course()->Segments())
            if (!s->isHidden()) visible << s->name;
        // Rows are gathered first and segments after them, while the table lists them in outline
        // order, so both lists are sorted before they are compared.
        std::sort(visible.begin(), visible.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(visible, shown);
        // Searching never opens or closes a segment.
        QVERIFY(Seg("Introduction")->expanded &&
                Seg("Introduction")->Rows()->isVisibleTo(Seg("Introduction")));
        for (const char* closed : {"Advanced", "Appendix"}) {
            QVERIFY(!Seg(closed)->expanded);
            QVERIFY(Seg(closed)->Rows()->isHidden());
        }
    }

    void closeSearchShowsAll() {
        Open({Doc::Seg("One"), Doc::Media("Alpha", 60000), Doc::Seg("Two"),
              Doc::Media("Beta", 60000)});
        TypeSearch("alpha");
        QVERIFY(Seg("Two")->isHidden());
        Course()->CloseButton()->click();
        for (WSegment* s : Course()->Segments())
            QVERIFY(!s->isHidden());
        for (WContent* row : Course()->Rows())
            QVERIFY(!row->isHidden());
        QVERIFY(Course()->HeaderRow()->isVisible());
        QVERIFY(!Course()->SearchRow()->isVisible());
    }

    void mediaMenu_data() {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<qint64>("lowSize");
        QTest::addColumn<qint64>("mainOnDisk"); // -1: no file
        QTest::addColumn<qint64>("lowOnDisk");
        QTest::addColumn<QStringList>("entries");
        // The number the window should receive with a download request: 1 for the low variant and
        // 0 for the main file.
        QTest::addColumn<int>("variant");

        const QString add = "Add to Download List";
        const QString del = "Delete File";
        QTest::newRow("complete file") << false << 0ll << 1000ll << -1ll << QStringList{del} << 0;
        // With 400 of 1000 bytes present the download can still be added and the part on disk can
        // be deleted. The complete file above offers deletion alone.
        QTest::newRow("partial file")
            << false << 0ll << 400ll << -1ll << QStringList{add, del} << 0;
        // A file of 0 bytes exists, so it can be deleted, unlike the case with no file at all.
        QTest::newRow("empty file") << false << 0ll << 0ll << -1ll << QStringList{add, del} << 0;
        QTest::newRow("no file") << false << 0ll << -1ll << -1ll << QStringList{add} << 0;
        QTest::newRow("vlow, no variant: main file complete")
            << true << 0ll << 1000ll << -1ll << QStringList{del} << 0;
        // The low file on disk is ignored because the item gives no size for a low variant, so the
        // menu goes by the missing main file.
        QTest::newRow("vlow, no variant: main file missing")
            << true << 0ll << -1ll << 500ll << QStringList{add} << 0;
        // The low variant counts here, so the complete main file of 1000 bytes makes no difference
        // and the download is still offered.
        QTest::newRow("vlow with a variant: looks at the L file")
            << true << 500ll << 1000ll << -1ll << QStringList{add} << 1;
        QTest::newRow("vlow with a variant: L file complete")
            << true << 500ll << -1ll << 500ll << QStringList{del} << 1;
        QTest::newRow("variant present but vlow off")
            << false << 500ll << -1ll << 500ll << QStringList{add} << 0;
    }
    void mediaMenu() {
        QFETCH(bool, vlow);
        QFETCH(qint64, lowSize);
        QFETCH(qint64, mainOnDisk);
        QFETCH(qint64, lowOnDisk);
        QFETCH(QStringList, entries);
        QFETCH(int, variant);

        config_->vlow = vlow;
        // A new folder for each data row, so files written for an earlier row cannot count for
        // this one.
        QTemporaryDir dir;
        Course()->Load(dir.path(), {},
                       Outline::Build({Doc::Media("Lesson", 60000, QString(), 1000, lowSize)}, {}));
        auto* row = qobject_cast<WMedia*>(Course()->Rows().first());
        // The file name depends on the row's Id, so the files can be written only after the load.
        // The menu therefore has to go by what is on disk when it opens.
        if (mainOnDisk >= 0) writeFile(dir.filePath(CacheName::File(row->Id(), false)), mainOnDisk);
        if (lowOnDisk >= 0) writeFile(dir.filePath(CacheName::File(row->Id(), true)), lowOnDisk);
        QVERIFY(QTest::qWaitForWindowExposed(row));

        {
            // The block ends this Answerer before the next is made; otherwise two timers would
            // compete for the same menu.
            Answerer look{QString(), QString()};
            QTest::mouseClick(row->NameLabel(), Qt::RightButton);
            QVERIFY(look.menuSeen);
            QCOMPARE(look.entries, entries);
        }
        for (const QString& entry : entries) {
            // Choosing Delete File would bring up a confirmation, which deleteConfirmation covers,
            // so here just the download entry is chosen.
            if (entry != "Add to Download List") continue;
            Answerer choose{entry, QString()};
            QTest::mouseClick(row->NameLabel(), Qt::RightButton);
            QVERIFY(choose.menuSeen);
            QCOMPARE(win_->downloads.size(), 1);
            QCOMPARE(win_->downloads.first().first, row);
            QCOMPARE(win_->downloads.first().second, variant);
        }
        QVERIFY(win_->deleted.isEmpty());
        QVERIFY(win_->selected.isEmpty()); // a right click opens nothing
    }

    // A press, a pause and a drag scroll the outline and open nothing: neither the row
    // nor the segment heading under the pointer, whose press the scroller ends with a
    // release far away. A click on the same element afterwards does open it.
    void dragThatScrollsOpensNothing_data() {
        QTest::addColumn<bool>("heading");
        QTest::newRow("row") << false;
        QTest::newRow("segment heading") << true;
    }
    void dragThatScrollsOpensNothing() {
        QFETCH(bool, heading);
        // Rows, then closed segments of one row each: taller than the pane.
        QJsonArray data;
        for (int i = 0; i < 6; ++i)
            data << Doc::Media(QStringLiteral("Lesson %1").arg(i + 1), 60000);
        for (int i = 0; i < 20; ++i)
            data << Doc::Seg(QStringLiteral("Part %1").arg(i + 1))
                 << Doc::Media(QStringLiteral("Part lesson %1").arg(i + 1), 60000);
        Open(data);
        QScrollArea* scroll = Course()->Scroll();
        QScrollBar* bar = scroll->verticalScrollBar();
        // The drag covers 150 pixels, so the outline must have more than that to scroll or the
        // test would prove nothing. On failure the message gives the range reached.
        QTRY_VERIFY2(bar->maximum() > 200, qPrintable(QString::number(bar->maximum())));
        QCOMPARE(bar->value(), 0);
        WSegment* segment = Course()->Segments().at(3);
        WContent* row = Course()->Rows().at(5);
        QWidget* target = heading ? static_cast<QWidget*>(segment->Head()) : row;
        // The press is sent by position in the window, so the target's centre must be inside the
        // visible part of the pane, or something else would be hit.
        QVERIFY(scroll->viewport()->rect().contains(
            target->mapTo(scroll->viewport(), target->rect().center())));

        PressPauseDrag(target, bar);
        QTRY_VERIFY(bar->value() > 0);
        // The pane can glide on after the release. Waiting for the scroller to come to rest keeps
        // the later click from being taken as part of the same gesture.
        QTRY_COMPARE(QScroller::scroller(scroll->viewport())->state(), QScroller::Inactive);
        QCOMPARE(win_->selected, QList<WContent*>{});
        QVERIFY(!segment->expanded);

        // The drag may have moved the target out of view. It is brought back and its centre worked
        // out anew, as the position from before the drag no longer fits.
        scroll->ensureWidgetVisible(target);
        const QPoint centre = target->mapTo(win_.get(), target->rect().center());
        QTest::mouseClick(win_->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        if (heading)
            QVERIFY(segment->expanded);
        else
            QCOMPARE(win_->selected, QList<WContent*>{row});
    }

    // The mouse's side buttons belong to the window, which steps the play with them: a
    // row or a heading under the pointer passes their release on and opens nothing.
    void sideButtonsPassOn_data() {
        QTest::addColumn<int>("which"); // 0 media row, 1 text row, 2 segment heading
        QTest::newRow("media row") << 0;
        QTest::newRow("text row") << 1;
        QTest::newRow("segment heading") << 2;
    }
    void sideButtonsPassOn() {
        QFETCH(int, which);
        Open({Doc::Media("Lesson", 60000), Doc::Text("Reading", 5), Doc::Seg("Part"),
              Doc::Media("Inside", 60000)});
        WSegment* segment = Course()->Segments().first();
        QWidget* target = which == 2 ? static_cast<QWidget*>(segment->Head())
                                     : static_cast<QWidget*>(Course()->Rows().at(which));
        // The filter sits on the window's widget and not on the target, so a count of 1 shows that
        // the target let the release travel up through its parents.
        BackReleases reached(win_.get());
        QTest::mouseClick(win_->windowHandle(), Qt::BackButton, Qt::NoModifier,
                          target->mapTo(win_.get(), target->rect().center()));
        QCOMPARE(reached.count, 1);
        QCOMPARE(win_->selected, QList<WContent*>{});
        QVERIFY(!segment->expanded);
    }

    // Holding a media row down (a long touch, or the mouse held still) opens its menu.
    void holdingOpensTheMenu() {
        Course()->Load(folder_.path(), {}, Outline::Build({Doc::Media("Lesson", 60000)}, {}));
        auto* row = qobject_cast<WMedia*>(Course()->Rows().first());
        QVERIFY(QTest::qWaitForWindowExposed(row));
        Answerer look{QString(), QString()};
        // The button stays down until the menu has been seen. The Answerer closes the menu with no
        // entry chosen, so no download may be noted.
        QTest::mousePress(row->NameLabel(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(look.menuSeen, 10000);
        QCOMPARE(look.entries, QStringList{"Add to Download List"});
        QTest::mouseRelease(row->NameLabel(), Qt::LeftButton);
        QVERIFY(win_->downloads.isEmpty());
        // The release that ends the hold does not open the item; the next click does.
        QVERIFY(win_->selected.isEmpty());
        QTest::mouseClick(row->NameLabel(), Qt::LeftButton);
        QCOMPARE(win_->selected, QList<WContent*>{row});
    }

    void noMenuWithoutEntries() {
        // With both sizes 0 and no file on disk there is nothing to download and nothing to
        // delete, so no menu may appear.
        Course()->Load(folder_.path(), {},
                       Outline::Build({Doc::Media("Lesson", 60000, QString(), 0, 0)}, {}));
        auto* row = qobject_cast<WMedia*>(Course()->Rows().first());
        QVERIFY(QTest::qWaitForWindowExposed(row));
        // The Answerer is here for the failing case: a menu that did open would hold up the click
        // below until something closed it, and menuSeen would then give it away.
        Answerer look{QString(), QString()};
        QTest::mouseClick(row->NameLabel(), Qt::RightButton);
        QVERIFY(!look.menuSeen);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void deleteConfirmation_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Delete File") << "Delete File" << true;
        QTest::newRow("Cancel") << "Cancel" << false;
    }
    void deleteConfirmation() {
        QFETCH(QString, button);
        QFETCH(bool, deletes);
        QTemporaryDir dir;
        // The angle brackets in the name show whether the dialog escapes it: its label must hold
        // &lt;1&gt;, or the name could be read as markup.
        Course()->Load(dir.path(), {}, Outline::Build({Doc::Media("Lesson <1>", 60000)}, {}));
        auto* row = qobject_cast<WMedia*>(Course()->Rows().first());
        // The file has to exist, as the menu offers Delete File only when something is on disk.
        writeFile(dir.filePath(CacheName::File(row->Id(), false)), 1000);
        QVERIFY(QTest::qWaitForWindowExposed(row));

        // The menu entry and the confirming button bear the same text. The Answerer picks the
        // entry first and then the button, which in the second data row is Cancel.
        Answerer answer("Delete File", button);
        QTest::mouseClick(row->NameLabel(), Qt::RightButton);
        QVERIFY(answer.menuSeen);
        QVERIFY(answer.dialogSeen);
        QVERIFY2(answer.message.contains("Delete Lesson &lt;1&gt; File?"),
                 qPrintable(answer.message));
        QCOMPARE(win_->deleted.size(), deletes ? 1 : 0);
        if (deletes) QCOMPARE(win_->deleted.first(), row);
        QVERIFY(win_->downloads.isEmpty());
        // The dialog may need a moment to go away. One left open would block input to the window
        // of the next test.
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void rowsSelectOnLeftRelease_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("video") << "Video";
        QTest::newRow("audio") << "Audio";
        QTest::newRow("text") << "Text";
        QTest::newRow("exam") << "Exam";
    }
    void rowsSelectOnLeftRelease() {
        QFETCH(QString, name);
        Open({Doc::Media("Video", 60000), Doc::Media("Audio", 60000, {}, 1000, 0, "aud"),
              Doc::Text("Text", 2), Doc::Exam("Exam", 0, false)});
        WContent* row = Row(name);
        QTest::mouseClick(row->NameLabel(), Qt::LeftButton);
        // Comparing the whole list also proves that one click selects the row once and not twice.
        QCOMPARE(win_->selected, QList<WContent*>{row});
        if (!qobject_cast<WMedia*>(row)) {
            // Only media rows have a menu: a right click on the others does nothing.
            QTest::mouseClick(row->NameLabel(), Qt::RightButton);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QCOMPARE(win_->selected.size(), 1);
        }
    }

    void backButtonLeaves() {
        Open({Doc::Media("Video", 60000)});
        QTest::mouseClick(Course()->BackButton(), Qt::LeftButton);
        // The list must hold a single 0, so one click on the button makes the window leave once.
        QCOMPARE(win_->left, QList<int>{0});
    }

    void loadReplacesOutline() {
        Open({Doc::Seg("Old"), Doc::Media("Old row", 60000)});
        // A QPointer turns null when its widget is destroyed. The check at the end waits for that,
        // since the old outline may be deleted only once control is back in the event loop.
        QPointer<QWidget> old = Course()->OutlineWidget();
        // No row matches this text, so the old outline is fully filtered out when the next one is
        // loaded. The field keeps its text, but the new outline must not start out filtered by it.
        TypeSearch("nothing here");
        Course()->Load(folder_.path(), QJsonObject{{"name", "Second course"}},
                       Outline::Build({Doc::Media("New row", 60000)}, {}));
        QCOMPARE(Course()->Title()->text(), QString("Second course"));
        QCOMPARE(Course()->Rows().size(), 1);
        QVERIFY(!Course()->Rows().first()->isHidden()); // a new outline shows every row
        QCOMPARE(Course()->SearchField()->text(), QString("nothing here"));
        QTRY_VERIFY(old.isNull());
    }

    // The outline as the learner sees it, in both writing directions: the row's icon sits
    // at the line's end, the current row is highlighted. With ORV_SHOT_DIR set the
    // pictures are kept there.
    void outlinePicture_data() {
        QTest::addColumn<bool>("ltr");
        QTest::newRow("English") << true;
        QTest::newRow("Farsi direction") << false;
    }
    void outlinePicture() {
        QFETCH(bool, ltr);
        config_->ltr = ltr;
        // The window from init was built while ltr was true, so it is replaced by one made after
        // the flag was set. The layout direction is set before the window is shown.
        win_ = std::make_unique<HostWindow>();
        win_->setLayoutDirection(ltr ? Qt::LeftToRight : Qt::RightToLeft);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        QJsonObject downloads = Doc::Text("Downloads", 0);
        // Turns a text item into one of type dls, so the picture includes that kind of row as
        // well.
        downloads["type"] = "dls";
        Course()->Load(
            folder_.path(), QJsonObject{{"name", "Drawing for Beginners"}},
            Outline::Build(
                {Doc::Media("Welcome and course map", 95000, {}, 1000, 0, "aud"),
                 Doc::Seg("Getting Started", "<p>Tools, paper and a first sketch.</p>"),
                 Doc::Media("Choosing pencils", 330000),
                 Doc::Media("Holding the pencil", 412000,
                            "<p>Grip, pressure and <a href='https://example.org'>a short"
                            " exercise</a> to warm up your hand before each session.</p>"),
                 Doc::Text("Reading: paper weights", 12), Doc::Exam("Basics check", 15, true),
                 Doc::Seg("Light and Shadow"), Doc::Media("Where light comes from", 1290000),
                 downloads, Doc::Seg("Perspective"), Doc::Media("One-point perspective", 3723000)},
                {}));
        WContent* current = Row("Holding the pencil");
        QVERIFY(current);
        // Opened by hand, while Getting Started opens because its row becomes current. Perspective
        // gets neither and must stay closed.
        Seg("Light and Shadow")->SetExpanded(true);
        current->SetCurrent(true);
        QVERIFY(Seg("Perspective")->Rows()->isHidden());
        // Basics check comes earlier in the outline as a prerequisite and is not passed, so this
        // row is closed although its segment is open.
        QVERIFY(Course()->Model().Closed(Row("Where light comes from")->Index()));
        QLabel* desc = current->DescLabel();
        QTRY_VERIFY(desc->isVisible());
        // The picture is taken once the wrapped description has its final height.
        QTRY_COMPARE(desc->height(), desc->heightForWidth(desc->width()));

        // The outline fits the pane: once laid out it needs no scroll bar.
        QTRY_VERIFY(!Course()->Scroll()->verticalScrollBar()->isVisible());
        // Both corners are mapped into the row, as the labels may sit in different parents. Left
        // to right the icon's x is the larger one, and right to left it is the smaller.
        const QPoint name = current->NameLabel()->mapTo(current, QPoint(0, 0));
        const QPoint icon = current->IconLabel()->mapTo(current, QPoint(0, 0));
        QCOMPARE(icon.x() > name.x(), ltr);
        QCOMPARE(current->grab().toImage().pixelColor(3, 3), QColor("#223333"));
        const QImage picture = win_->grab().toImage();
        if (qEnvironmentVariableIsSet("ORV_SHOT_DIR"))
            picture.save(QDir(qEnvironmentVariable("ORV_SHOT_DIR"))
                             .filePath(ltr ? "course-ltr.png" : "course-rtl.png"));
    }
};

// The macro creates the QApplication that initTestCase casts to. The include after it brings in
// the generated code for the Q_OBJECT classes, which must be compiled here because they are
// declared in this source file.
QTEST_MAIN(CourseScreenTest)
#include "tst_course_screen.moc"
