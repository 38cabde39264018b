// The courses screen in a window that stands in for the main window, over the real
// database: the order and the search of the cards, the empty library, opening a course,
// the card menu with its pages, storage folder and deletions, and a dropped package folder.
#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "course/WAction.h"
#include "library/CourseLibrary.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/CacheName.h"
#include "player_ui/BButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// The left-to-right mark. The name and description labels are expected to begin with it, so the
// comparisons below put it in front.
const QChar lrm(0x200E);

// a0 00 .. 00 n: distinct for n below 256 and easy to read as hex.
QByteArray Id(int n, int bytes = 12) {
    // Id(1) is a0, ten zero bytes and 01. Asking for 16 bytes gives the length of a digest instead
    // of an id.
    QByteArray id(bytes, '\0');
    id[0] = char(0xA0);
    id[bytes - 1] = char(n);
    return id;
}

// An outline with one video entry; its cache files are what Delete Files removes.
QJsonArray OneVideo(const QByteArray& mediaId) {
    return QJsonArray{QJsonObject{{"_id", QString::fromLatin1(mediaId.toHex())},
                                  {"type", "vid"},
                                  {"name", "Lecture"},
                                  {"stat", 1},
                                  {"time", 60000},
                                  {"size", QJsonArray{10, 0}},
                                  {"cdn", QJsonArray{1, 1}}}};
}

void WriteFile(const QString& path) {
    // Makes the missing parent folders first, so tests can name a file in a folder that does not
    // exist yet. A failed QVERIFY here marks the test as failed but returns from this helper only.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("0123456789") == 10);
}

// Qt also lists top-level widgets that are hidden, such as a dialog closed but not yet deleted, so
// only visible ones count as open.
QList<WDialog*> OpenDialogs() {
    QList<WDialog*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<WDialog*>(w))
            if (d->isVisible()) shown << d;
    return shown;
}

// The label texts come back as set, markup and escapes included. That is why tests look for "<br>"
// or "&lt;" and not for what the eye sees.
QString MessageOf(WDialog* dialog) {
    QString text;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        text += label->text();
    return text;
}

void ClickButton(WDialog* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) {
            // Returns right after the click, because the click may close the dialog and delete its
            // buttons, including the list being walked here.
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + text));
}

// Answers what a card runs modally: notes the menu's entries and picks one, then clicks
// the named button of each confirmation that follows.
class Answerer final : public QObject {
public:
    // The menu and the confirmations run their own event loops, so the test's code is stuck in the
    // click until they end. This timer keeps firing inside those loops, which is why an Answerer
    // must exist before the click that opens the menu.
    Answerer(const QString& entry, const QStringList& buttons) : entry_(entry), buttons_(buttons) {
        connect(&timer_, &QTimer::timeout, this, &Answerer::Tick);
        timer_.start(20);
    }

    QStringList entries;
    QStringList messages;

private:
    void Tick() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Filled entries mean the menu was dealt with already. It may stay up for another tick
            // or two while closing, and must not be clicked again.
            if (!entries.isEmpty() || !menu->isVisible()) return;
            QList<WAction*> actions;
            // Only entries that are WAction have a label to read and click; other actions, if a
            // menu has them, are left out of the list.
            for (QAction* a : menu->actions())
                if (auto* w = qobject_cast<WAction*>(a)) actions << w;
            // A click on a label without a place on the screen yet would be lost, so the whole
            // tick is given up and tried again 20 milliseconds later.
            for (WAction* a : actions)
                if (!a->Label()->isVisible()) return; // not laid out yet
            for (WAction* a : actions)
                entries << a->Label()->text();
            // An empty entry asks for the list alone: the menu is closed with nothing chosen.
            if (entry_.isEmpty()) {
                menu->close();
                return;
            }
            // The names were noted before this click, as the click sets off the entry's work and
            // may open a further dialog.
            for (WAction* a : actions)
                if (a->Label()->text() == entry_) QTest::mouseClick(a->Label(), Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<WDialog*>(QApplication::activeModalWidget());
        // A dialog that was just answered can still be the active one on the next tick, and the
        // comparison with answered_ keeps it from using up a second button. Once the buttons have
        // run out, later dialogs stay open for the test to inspect.
        if (!dialog || !dialog->isVisible() || dialog == answered_ || buttons_.isEmpty()) return;
        // Set before the click, because the click may run an event loop in which Tick is called
        // again.
        answered_ = dialog;
        messages << MessageOf(dialog);
        ClickButton(dialog, buttons_.takeFirst());
    }

    QString entry_;
    // Used from the front, one button for each confirmation in the order they appear.
    QStringList buttons_;
    // Becomes null when the dialog is deleted, so a new dialog that happens to get the same
    // address is still answered.
    QPointer<WDialog> answered_;
    QTimer timer_;
};

// Takes the place of the system browser and file browser.
class UrlSink final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this slot by its name, the string "open" given to setUrlHandler.
    // Renaming it would break the handlers without a compiler error.
    void open(const QUrl& url) { opened << url; }
};

// The stand-in for the main window: the courses screen filling a sidebar-sized window,
// noting what the screen asks of it.
class HostWindow final : public QWidget {
public:
    HostWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SCourses(this);
        layout->addWidget(screen);
        // The sidebar's colour, so that the screenshots look as in the program.
        setObjectName(QStringLiteral("host"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#host {background: %1}").arg(Profile::SidebarColor));
        // The fixed size is part of what the tests rely on: 350 pixels of width cut the long name
        // in screenshots(), and 700 of height let 14 cards overflow in the drag test.
        setFixedSize(350, 700);

        // Both ids are joined into one array, 12 bytes each, so a single comparison checks which
        // course was asked for and how often.
        connect(screen, &SCourses::CourseAsked, this,
                [this](const QByteArray& lid, const QByteArray& cid) { opened << lid + cid; });
        connect(screen, &SCourses::DbFailed, this,
                [this](const QSqlError& error) { dbErrors << error.text(); });
        // As the sidebar does: back to the list, reloaded.
        connect(screen, &SCourses::CoursesChanged, this, [this] { reloads << screen->Reload(); });
    }

    SCourses* screen;
    QList<QByteArray> opened;
    QStringList dbErrors;
    QList<bool> reloads;
};

// Sees the events that reach a widget, its children's passed on included.
class EventSpy final : public QObject {
public:
    // The function is called for each event before the target handles it. The filter comes off
    // when the spy is destroyed, so a spy must not outlive the variables its function refers to.
    EventSpy(QWidget* target, std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        seen_(event);
        // Returning false lets the event go on to the widget; true would swallow it and change
        // what is being tested.
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

// Set by a test before it runs the menu; an empty string acts as a cancelled chooser. AnswerFolder
// is a free function without state of its own, so its answer and what it was asked pass through
// these variables.
QString chosenFolder;
QString chooserCaption;
QString chooserStart;
QString AnswerFolder(QWidget*, const QString& caption, const QString& start, QFileDialog::Options) {
    chooserCaption = caption;
    chooserStart = start;
    return chosenFolder;
}
} // namespace

class CoursesScreenTest final : public QObject {
    Q_OBJECT
private:
    // Declared before win_ and so destroyed after it. It lasts for the whole run, while the window
    // is made anew for each test.
    std::unique_ptr<Config> config_;
    std::unique_ptr<HostWindow> win_;
    // One folder serves all tests, so files of one data row are still there for the next. Tests
    // that write into it therefore put the row's button into the folder name, as deleteFiles does.
    QTemporaryDir tmp_;
    UrlSink sink_;

    SCourses* Screen() { return win_->screen; }

    CourseLibrary::Row Add(int n, const QString& name, const QString& desc, qint64 last,
                           const QString& path = QString(), const QJsonArray& data = {}) {
        CourseLibrary::Row row;
        // The three ids come from one number: n = 1 gives a lid ending in 01, a cid ending in 65
        // (101) and a digest ending in 33 (51). webPages_data spells out these very digits.
        row.lid = Id(n);
        row.cid = Id(n + 100);
        row.digest = Id(n + 50, 16);
        row.path = path.isEmpty() ? tmp_.filePath(QStringLiteral("c%1").arg(n)) : path;
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"name", name}, {"desc", desc}}).toJson());
        row.data = QString::fromUtf8(QJsonDocument(data).toJson());
        row.sync = 1;
        row.last = last;
        // Stores the row in the database only; the screen shows it after the next Reload. A
        // failure is just a warning here, and the test then fails where it looks for the card.
        if (!CourseLibrary::Store(row, QJsonObject{})) qWarning("could not store the course row");
        return row;
    }
    WCourse* Card(const QString& lowerName) {
        // Card names are held in lower case, so "algebra" finds the course added as "Algebra". The
        // result is null when there is no such card.
        for (WCourse* card : Screen()->Cards())
            if (card->Name() == lowerName) return card;
        return nullptr;
    }
    QStringList ShownNames() {
        QStringList names;
        // The search hides cards, and Cards() still holds the hidden ones. The names come in the
        // order of the list, so this checks the sorting as well as the filter.
        for (WCourse* card : Screen()->Cards())
            if (card->isVisible()) names << card->Name();
        return names;
    }
    int CourseCount() {
        QVector<CourseLibrary::Row> rows;
        QSqlError error;
        // -1 for a failed read cannot be mistaken for an empty library.
        if (!CourseLibrary::List(&rows, &error)) return -1;
        return rows.size();
    }
    // Right-clicks the card and answers its menu and confirmations.
    void RunMenu(WCourse* card, Answerer& answerer) {
        // The click returns only after the menu and its confirmations have ended, so the answerer
        // must be ready beforehand and its entries can be checked straight afterwards.
        QTest::mouseClick(card, Qt::RightButton, Qt::NoModifier, card->rect().center());
        QVERIFY(!answerer.entries.isEmpty());
    }
    // A one-item course package made as a publisher makes one: a second of sound, packed
    // by velq course build. Empty when a tool failed.
    QString BuildPackage() {
        const QString source = tmp_.filePath("source");
        const QString package = tmp_.filePath("package");
        QDir().mkpath(source);
        // QProcess::execute waits for the end and returns the exit code, or a negative number when
        // the program could not be run, so the comparison with 0 covers both.
        if (QProcess::execute("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=44100", "-t", "1", "-c:a",
                                         "aac", source + "/talk.m4a"}) != 0)
            return QString();
        const QJsonObject course{
            {"lid", "e1000000000000000000000e"},
            {"cid", "c1000000000000000000000c"},
            {"digest", "d1000000000000000000000000000d1d"},
            {"info", QJsonObject{{"name", "Dropped Course"}, {"desc", "From a package"}}},
            {"data", QJsonArray{QJsonObject{
                         {"type", "aud"}, {"stat", 1}, {"name", "Talk"}, {"file", "talk.m4a"}}}}};
        QFile f(source + "/course.json");
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(course).toJson()) <= 0)
            return QString();
        // The tool reads this file from another process, so the buffered text must be on the disk
        // before it starts.
        f.close();
        if (QProcess::execute(VELQ_TOOL, {"course", "build", f.fileName(), package}) != 0)
            return QString();
        return package;
    }
    void TypeSearch(const QString& text) {
        Screen()->SearchButton()->click();
        QLineEdit* field = Screen()->SearchField();
        field->clear();
        // Typing starts a delay before the cards are filtered. The names may only be read when the
        // timer has stopped and the list is visible again; sooner they could still be those from
        // before the search.
        QTest::keyClicks(field, text);
        QTRY_VERIFY_WITH_TIMEOUT(
            !Screen()->QuietTimer()->isActive() && Screen()->Scroll()->isVisible(), 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        // The cast holds because QTEST_MAIN at the end of the file creates a QApplication.
        Start::SetupApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        // This and the site below fix the layout direction and the language, on which the marks in
        // the labels, the English texts and the "/en/" in the expected addresses depend.
        config_->ltr = true;
        Addresses::SetSite(QStringLiteral("English"));
        QVERIFY(tmp_.isValid());
        // From here on https addresses land in sink_ and no browser opens during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink_, "open");
        // Replaces the folder chooser, a modal window the test could not answer.
        WCourse::chooseFolder = &AnswerFolder;
    }

    // The handler refers to sink_, a member of this object, so it is taken back before the object
    // goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void init() {
        // The database is opened once for the whole run, so the rows of the test before are
        // deleted here. The window is made afterwards and begins with an empty library; a test
        // adds its rows and then calls Reload.
        QVector<CourseLibrary::Row> rows;
        QSqlError error;
        QVERIFY(CourseLibrary::List(&rows, &error));
        for (const CourseLibrary::Row& row : rows)
            CourseLibrary::DeleteCourse(row.lid, row.cid);
        sink_.opened.clear();
        win_ = std::make_unique<HostWindow>();
        win_->show();
        // Visibility checks and mouse events need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    }

    void cleanup() {
        // A failed test may leave a dialog open, which the next test would count as its own.
        for (WDialog* d : OpenDialogs())
            delete d;
        win_.reset();
    }

    void headerAndCards() {
        QCOMPARE(Screen()->Title()->text(), QString("Courses List"));
        // isVisibleTo asks whether the button itself is hidden, whatever the state of the windows
        // around it.
        QVERIFY(!Screen()->BackButton()->isVisibleTo(Screen()));
        QCOMPARE(Screen()->DownloadsButton()->IconName(), QString("download"));
        QCOMPARE(Screen()->DownloadsButton()->toolTip(), QString("Scheduled Downloads"));
        QCOMPARE(Screen()->SettingsButton()->IconName(), QString("setting"));
        QCOMPARE(Screen()->SettingsButton()->toolTip(), QString("Settings"));
        QCOMPARE(Screen()->DownloadsButton()->size(), QSize(30, 30));
        QCOMPARE(Screen()->SettingsButton()->iconSize(), QSize(18, 18));

        // The name has angle brackets and the description has an entity and a tag, to show the
        // difference: the name is plain text and appears as typed, while the description is taken
        // as markup.
        Add(1, "Persian <Poetry>", "Hafez &amp; <b>Saadi</b>", 1000);
        QVERIFY(Screen()->Reload());
        WCourse* card = Screen()->Cards().value(0);
        QVERIFY(card);
        QCOMPARE(card->objectName(), QString("course"));
        QCOMPARE(card->NameLabel()->objectName(), QString("name"));
        QCOMPARE(card->NameLabel()->text(), lrm + QString("Persian <Poetry>"));
        QCOMPARE(card->NameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->NameLabel()->toolTip(), QString("persian <poetry>"));
        QCOMPARE(card->DescLabel()->objectName(), QString("desc"));
        // What the label shows: the mark and the description, its markup applied, at a line
        // height of 110 percent.
        QTextDocument shown;
        // The label's text is markup, so it is rendered into a document first. "&amp;" becomes "&"
        // and the bold tags disappear from the plain text.
        shown.setHtml(card->DescLabel()->text());
        QCOMPARE(shown.toPlainText(), lrm + QString("Hafez & Saadi"));
        QTextCursor saadi(&shown);
        // At the end of the text the cursor reports the format of the last character, which
        // belongs to the bold word.
        saadi.movePosition(QTextCursor::End);
        QCOMPARE(saadi.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(saadi.blockFormat().lineHeight(), 110.0);
        QCOMPARE(card->DescLabel()->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(!card->DescLabel()->openExternalLinks());
        // Description() is the original text in lower case with its markup still in it, unlike
        // what the label shows.
        QCOMPARE(card->Description(), QString("hafez &amp; <b>saadi</b>"));
        QVERIFY(!Screen()->EmptyLine());
    }

    void malformedInfoShowsNothing() {
        CourseLibrary::Row row = Add(1, "x", "y", 1000);
        // Stored under the same ids as the row just added, so it takes that row's place and the
        // list still has one card.
        row.info = QStringLiteral("{not json");
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
        QVERIFY(Screen()->Reload());
        WCourse* card = Screen()->Cards().value(0);
        QVERIFY(card);
        // Info that cannot be parsed must not drop the course from the list: the card is there
        // with an empty name, and its label holds the mark alone.
        QCOMPARE(card->Name(), QString());
        QCOMPARE(card->NameLabel()->text(), QString(lrm));
    }

    void latestOpenedFirst() {
        const CourseLibrary::Row a = Add(1, "Algebra", "", 1000);
        Add(2, "Biology", "", 2000);
        QVERIFY(Screen()->Reload());
        QCOMPARE(ShownNames(), (QStringList{"biology", "algebra"}));

        // Algebra opened last: first on the next return to the list.
        QVERIFY(CourseLibrary::SetLast(a.lid, a.cid, 3000));
        QVERIFY(Screen()->Reload());
        QCOMPARE(ShownNames(), (QStringList{"algebra", "biology"}));
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("capitals in the name") << "physics" << QStringList{"intro to physics"};
        QTest::newRow("mixed case in the description")
            << "optics" << QStringList{"intro to physics"};
        // "and" occurs in "Waves and" and in "Bread and Butter" but in neither name, so both hits
        // come from the descriptions.
        QTest::newRow("in both descriptions")
            << "and" << QStringList{"intro to physics", "cooking"};
        QTest::newRow("upper-case search text") << "BREAD" << QStringList{"cooking"};
        QTest::newRow("no match") << "zebra" << QStringList{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        // The larger time puts this course first, which fixes the order expected in the rows with
        // two hits. The capitals inside "OpTics" show that case is ignored.
        Add(1, "Intro to PHYSICS", "Waves and <i>OpTics</i>", 2000);
        Add(2, "Cooking", "Bread and Butter", 1000);
        QVERIFY(Screen()->Reload());

        TypeSearch(text);
        QCOMPARE(ShownNames(), shown);

        // Closing the search shows every card again.
        Screen()->CloseButton()->click();
        QCOMPARE(ShownNames(), (QStringList{"intro to physics", "cooking"}));
    }

    void emptyLibraryStillShowsTheScreen() {
        // Puts the screen into the state it has while a course is open, hidden and disabled, so
        // that the checks below prove Reload undoes both.
        Screen()->HideForCourse();
        QVERIFY(!Screen()->isEnabled());
        QVERIFY(!Screen()->isVisible());

        // False says there are no courses, not that something went wrong: the screen must still
        // come back.
        QVERIFY(!Screen()->Reload());
        QVERIFY(Screen()->isVisible());
        QVERIFY(Screen()->isEnabled());
        QVERIFY(Screen()->Cards().isEmpty());
        QLabel* empty = Screen()->EmptyLine();
        QVERIFY(empty);
        QCOMPARE(empty->objectName(), QString("empty"));
        QCOMPARE(empty->text(), QString("No Courses."));
        QVERIFY(empty->isVisible());
        // The way to the settings and downloads stays open.
        QVERIFY(Screen()->SettingsButton()->isVisible());
        QVERIFY(Screen()->DownloadsButton()->isVisible());

        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        // The line for the empty library must be gone once a card is shown; EmptyLine() is null
        // then.
        QVERIFY(!Screen()->EmptyLine());
    }

    void leftClickOpensTheCourse_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled: nothing") << false;
    }
    void leftClickOpensTheCourse() {
        QFETCH(bool, enabled);
        const CourseLibrary::Row row = Add(1, "Algebra", "", 1000);
        Add(2, "Biology", "", 500);
        QVERIFY(Screen()->Reload());
        // Set after Reload, because Reload enables the screen again.
        Screen()->setEnabled(enabled);
        // The click goes to the label inside the card, so it has to reach the card from a child
        // widget.
        QTest::mouseClick(Card("algebra")->NameLabel(), Qt::LeftButton);
        if (enabled) {
            QCOMPARE(win_->opened, (QList<QByteArray>{row.lid + row.cid}));
        } else {
            QVERIFY(win_->opened.isEmpty());
        }
    }

    // A press, a pause and a drag scroll the list and open nothing: the scroller ends the
    // card's press with a release far away. A click on the card afterwards opens it.
    void dragThatScrollsOpensNothing() {
        QList<CourseLibrary::Row> rows;
        // The falling times keep the cards in the order they are added, so "Course 4" is the
        // fourth from the top.
        for (int n = 1; n <= 14; ++n)
            rows << Add(n, QStringLiteral("Course %1").arg(n), QStringLiteral("About it."),
                        1000 - n);
        QVERIFY(Screen()->Reload());
        QScrollArea* scroll = Screen()->Scroll();
        QScrollBar* bar = scroll->verticalScrollBar();
        // The layout may need a moment. More than 200 pixels of range leave room for the whole
        // drag of 150.
        QTRY_VERIFY(bar->maximum() > 200);
        QCOMPARE(bar->value(), 0);
        WCourse* card = Card(QStringLiteral("course 4"));
        QWindow* window = win_->windowHandle();
        const QPoint start = card->mapTo(win_.get(), card->rect().center());
        // The card's centre must lie in the visible part, or the press would miss it and the test
        // would prove nothing.
        QVERIFY(scroll->viewport()->rect().contains(
            card->mapTo(scroll->viewport(), card->rect().center())));

        // Through the window system's way in: press, wait until the scroller hands the
        // press on to the card, drag upwards, let go.
        int presses = 0;
        EventSpy spy(card, [&presses](QEvent* event) {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
        });
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        QTRY_COMPARE(presses, 1);
        // Ten steps of 15 pixels, 150 in all. Small steps look like a hand dragging, where one
        // jump might not be followed as a drag.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start - QPoint(0, 15 * step));
        // The scroller moves the list on its own timer while the button is held; a release
        // long after the last move (a busy machine) would end the drag with nothing scrolled.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 20000);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 150));
        // The list may glide on after the release, and a click during that time would go to the
        // scroller and not open a card.
        QTRY_COMPARE(QScroller::scroller(scroll->viewport())->state(), QScroller::Inactive);
        QVERIFY(win_->opened.isEmpty());

        // The drag may have moved the card out of view, so it is brought back and its position
        // worked out anew.
        scroll->ensureWidgetVisible(card);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          card->mapTo(win_.get(), card->rect().center()));
        // rows[3] is the course added with n = 4. There is exactly one entry, so the drag before
        // added nothing.
        QCOMPARE(win_->opened, (QList<QByteArray>{rows[3].lid + rows[3].cid}));
    }

    // The mouse's side buttons belong to the window, which steps the play with them: a
    // card under the pointer passes their release on and opens nothing.
    void sideButtonsPassOn() {
        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        WCourse* card = Card("algebra");
        int reached = 0;
        // A mouse event travels to the parent only when the widget under the pointer ignores it,
        // so a release seen at the window proves that the card let it through.
        EventSpy spy(win_.get(), [&reached](QEvent* event) {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::ForwardButton)
                ++reached;
        });
        QTest::mouseClick(win_->windowHandle(), Qt::ForwardButton, Qt::NoModifier,
                          card->mapTo(win_.get(), card->rect().center()));
        QCOMPARE(reached, 1);
        QVERIFY(win_->opened.isEmpty());
    }

    void menuEntriesInOrder() {
        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        Answerer answerer(QString(), {});
        RunMenu(Card("algebra"), answerer);
        QCOMPARE(answerer.entries,
                 (QStringList{"Support Page", "Download Page", "Show Storage Location",
                              "Change Storage Location", "Delete Files", "Delete Course"}));
        QVERIFY(sink_.opened.isEmpty());
        // Closing the menu without a choice must do nothing: no page and no dialog.
        QVERIFY(OpenDialogs().isEmpty());
    }

    void longTouchShowsTheMenu() {
        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        WCourse* card = Card("algebra");
        // Static, so the touch device is registered once and outlives this test; devices stay
        // known to Qt for the rest of the run.
        static QTouchDevice* touch = QTest::createTouchDevice();
        Answerer answerer(QString(), {});
        // The sequence object sends its event when it is destroyed at the end of the statement.
        // The finger then stays down until the release below, which is what makes the touch a long
        // one.
        QTest::touchEvent(card, touch).press(0, card->rect().center(), card);
        QTRY_VERIFY_WITH_TIMEOUT(!answerer.entries.isEmpty(), 10000);
        // Lets go, so that no pressed finger is left for later tests. The release must not count
        // as a tap, which the check on opened covers.
        QTest::touchEvent(card, touch).release(0, card->rect().center(), card);
        QCOMPARE(answerer.entries.size(), 6);
        QVERIFY(win_->opened.isEmpty());
    }

    void webPages_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("url");
        const QString site = QStringLiteral("https://") + Profile::SiteHost + "/en/";
        // The support page takes the lid and the cid. The download page takes the lid and the
        // digest, with the cid after the "#". For n = 1 the last bytes are 01, hex 65 for 101 and
        // hex 33 for 51.
        QTest::newRow("support") << "Support Page"
                                 << site + "a00000000000000000000001/a00000000000000000000065";
        QTest::newRow("download") << "Download Page"
                                  << site + "a00000000000000000000001/"
                                            "a0000000000000000000000000000033/"
                                            "#a00000000000000000000065";
    }
    void webPages() {
        QFETCH(QString, entry);
        QFETCH(QString, url);
        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        Answerer answerer(entry, {});
        RunMenu(Card("algebra"), answerer);
        QCOMPARE(sink_.opened, (QList<QUrl>{QUrl(url)}));
        // The text is compared as well, so the address must also read exactly as expected when
        // written out.
        QCOMPARE(sink_.opened.value(0).toString(), url);
    }

    void showStorageLocation_data() {
        QTest::addColumn<bool>("browser");
        QTest::newRow("file browser opens the folder") << true;
        QTest::newRow("no file browser: the path to copy") << false;
    }
    void showStorageLocation() {
        QFETCH(bool, browser);
        // The "&" in the folder's name has to be escaped in the dialog's markup but must arrive
        // unchanged on the clipboard.
        const CourseLibrary::Row row = Add(1, "Algebra", "", 1000, tmp_.filePath("a & b"));
        QVERIFY(Screen()->Reload());
        UrlSink files;
        // A handler without the named slot makes the desktop services report a failure.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files,
                                        browser ? "open" : "missing");
        Answerer answerer("Show Storage Location", {});
        RunMenu(Card("algebra"), answerer);
        // The handler is a local object, so it has to be taken back before the function returns by
        // any of the ways below.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (browser) {
            QCOMPARE(files.opened, (QList<QUrl>{QUrl::fromLocalFile(row.path)}));
            QVERIFY(OpenDialogs().isEmpty());
            return;
        }
        const QList<WDialog*> dialogs = OpenDialogs();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(MessageOf(dialogs[0]).contains(row.path.toHtmlEscaped()));
        // Emptied first, so that the path found later can only come from the button.
        QGuiApplication::clipboard()->clear();
        ClickButton(dialogs[0], "Copy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), row.path);
    }

    void changeStorageLocation_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void changeStorageLocation() {
        QFETCH(bool, confirmed);
        const QString before = tmp_.filePath("old");
        const QString after = tmp_.filePath("new");
        const QByteArray media = Id(7);
        const QString file = QDir(before).filePath(CacheName::File(media, false));
        WriteFile(file);
        const CourseLibrary::Row row = Add(1, "Algebra", "desc", 1000, before, OneVideo(media));
        QVERIFY(Screen()->Reload());

        // In the cancelled row the chooser returns an empty path, and the course must keep its old
        // folder.
        chosenFolder = confirmed ? after : QString();
        Answerer answerer("Change Storage Location", {});
        RunMenu(Card("algebra"), answerer);
        QCOMPARE(chooserCaption, QString("Choose New Location"));
        // The chooser has to open at the course's present folder.
        QCOMPARE(chooserStart, before);

        CourseLibrary::Row now;
        QSqlError error;
        // The row is read back from the database and the card is asked too, as both hold the path
        // and must agree. The other fields show that changing the path rewrites nothing else.
        QVERIFY(CourseLibrary::Read(row.lid, row.cid, &now, &error));
        QCOMPARE(now.path, confirmed ? after : before);
        QCOMPARE(now.info, row.info);
        QCOMPARE(now.data, row.data);
        QCOMPARE(now.last, row.last);
        QCOMPARE(now.digest, row.digest);
        QCOMPARE(Card("algebra")->Path(), now.path);
        // No file moves.
        QVERIFY(QFile::exists(file));
        // Only the record changes: the new folder is not even created.
        QVERIFY(!QFile::exists(after));
    }

    void deleteFiles_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "Cancel";
        QTest::newRow("delete") << "Delete Files";
    }
    void deleteFiles() {
        QFETCH(QString, button);
        const bool deleting = button == "Delete Files";
        const QString folder = tmp_.filePath("shared-" + button);
        const QByteArray media = Id(9);
        const QString cache = QDir(folder).filePath(CacheName::File(media, false));
        // The true asks for the name of the second variant, which has to go along with the first.
        const QString low = QDir(folder).filePath(CacheName::File(media, true));
        const QString picture = QDir(folder).filePath("data/p.png");
        // A file the outline does not mention, in the same folder, as when a learner keeps the
        // course among other things.
        const QString foreign = QDir(folder).filePath("thesis.txt");
        for (const QString& f : {cache, low, picture, foreign})
            WriteFile(f);
        Add(1, "Algebra", "", 1000, folder, OneVideo(media));
        QVERIFY(Screen()->Reload());

        Answerer answerer("Delete Files", {button});
        RunMenu(Card("algebra"), answerer);
        QCOMPARE(answerer.messages.size(), 1);
        QVERIFY(answerer.messages[0].contains("Delete algebra Files?"));
        QCOMPARE(QFile::exists(cache), !deleting);
        QCOMPARE(QFile::exists(low), !deleting);
        QCOMPARE(QFileInfo::exists(QDir(folder).filePath("data")), !deleting);
        // What is not the course's stays, and so does the folder that holds it.
        QVERIFY(QFile::exists(foreign));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(OpenDialogs().isEmpty());
        // Deleting files leaves the course in the library and its card in the list.
        QCOMPARE(CourseCount(), 1);
        QCOMPARE(Screen()->Cards().size(), 1);
    }

    void deleteFilesOfAMissingFolderSaysNothing() {
        const QString folder = tmp_.filePath("never-made");
        Add(1, "Algebra", "", 1000, folder, OneVideo(Id(9)));
        QVERIFY(Screen()->Reload());
        Answerer answerer("Delete Files", {"Delete Files"});
        RunMenu(Card("algebra"), answerer);
        // The confirmation still appears, but having nothing to delete is no error, so no second
        // dialog follows it.
        QCOMPARE(answerer.messages.size(), 1);
        QVERIFY(OpenDialogs().isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(CourseCount(), 1);
    }

    void deleteFilesThatStayAreListed() {
        const QString folder = tmp_.filePath("locked");
        const QByteArray media = Id(9);
        const QString cache = QDir(folder).filePath(CacheName::File(media, false));
        // Written before the mounts, since nothing can be written to the folder afterwards.
        WriteFile(cache);
        // Root deletes whatever it can write to, but nothing on a read-only mount: the folder
        // is bound read-only over itself in the test's private mount namespace.
        QCOMPARE(QProcess::execute("mount", {"--bind", folder, folder}), 0);
        // Declared only after the bind has succeeded, so there is something to unmount. The
        // destructor also runs when a later check returns early; otherwise the mount would stay
        // and the temporary folder could not be removed.
        struct Unmount {
            QString path;
            ~Unmount() { QProcess::execute("umount", {path}); }
        } unmount{folder};
        // A second step, because the read-only flag is put on the bind mount by remounting it; the
        // file system beneath stays writable.
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", folder}), 0);
        Add(1, "Algebra", "", 1000, folder, OneVideo(media));
        QVERIFY(Screen()->Reload());
        Answerer answerer("Delete Files", {"Delete Files"});
        RunMenu(Card("algebra"), answerer);
        const QList<WDialog*> dialogs = OpenDialogs();
        QCOMPARE(dialogs.size(), 1);
        const QString message = MessageOf(dialogs[0]);
        // The list of what stayed names the file by its full path, each after a line break in the
        // markup.
        QVERIFY2(message.contains("Not Deleted <br>" + cache), qPrintable(message));
        QVERIFY(QFile::exists(cache));
        ClickButton(dialogs[0], "Close");
    }

    void deleteCourse_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "Cancel";
        QTest::newRow("delete") << "Delete Course";
    }
    void deleteCourse() {
        QFETCH(QString, button);
        const bool deleting = button == "Delete Course";
        const QString folder = tmp_.filePath("kept-" + button);
        const QByteArray media = Id(9);
        const QString cache = QDir(folder).filePath(CacheName::File(media, false));
        WriteFile(cache);
        Add(1, "Algebra", "", 1000, folder, OneVideo(media));
        QVERIFY(Screen()->Reload());

        Answerer answerer("Delete Course", {button});
        RunMenu(Card("algebra"), answerer);
        QCOMPARE(answerer.messages.size(), 1);
        QVERIFY(answerer.messages[0].contains("Delete algebra Course?"));
        if (!deleting) {
            QCOMPARE(CourseCount(), 1);
            // A reload could arrive later through the event loop, so it gets a short while before
            // its absence is taken as proof.
            QTest::qWait(50);
            QVERIFY(win_->reloads.isEmpty());
            return;
        }
        QCOMPARE(CourseCount(), 0);
        // The list comes back from the main window, empty.
        QTRY_COMPARE(win_->reloads, (QList<bool>{false}));
        QVERIFY(Screen()->EmptyLine());
        QTRY_VERIFY(Screen()->EmptyLine()->isVisible());
        // Deleting the course removes its record only; its cache files stay on the disk.
        QVERIFY(QFile::exists(cache));
    }

    void droppedFolder_data() {
        QTest::addColumn<bool>("package");
        QTest::newRow("not a package: says why, changes nothing") << false;
        QTest::newRow("a course package: added to the list") << true;
    }
    void droppedFolder() {
        QFETCH(bool, package);
        Add(1, "Algebra", "", 1000);
        QVERIFY(Screen()->Reload());
        // The angle brackets show that the folder's name is escaped in the dialog; unescaped,
        // "<photos>" would be taken for a tag and vanish from the message.
        const QString folder = package ? BuildPackage() : tmp_.filePath("holiday <photos>");
        QVERIFY(!folder.isEmpty());
        // Also creates the folder itself, so the refusal is about its contents and not about a
        // missing path.
        if (!package) WriteFile(QDir(folder).filePath("beach.jpg"));

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(folder)});
        const QPoint at = Screen()->rect().center();
        // The events are made by hand and sent straight to the screen, because a real drag needs
        // the window system and a hand on the mouse. The enter comes first, as in a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Screen(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Screen(), &drop);
        QVERIFY(drop.isAccepted());

        if (package) {
            // The list is rebuilt with the package's course, its files in its folder.
            QTRY_COMPARE_WITH_TIMEOUT(Screen()->Cards().size(), 2, 30000);
            WCourse* added = Card("dropped course");
            QVERIFY(added);
            QCOMPARE(added->Description(), QString("from a package"));
            QCOMPARE(CourseCount(), 2);
            QVERIFY(OpenDialogs().isEmpty());
            // The package has one sound item, so exactly one cache file belongs in the course's
            // folder.
            QCOMPARE(QDir(added->Path()).entryList({"*.velq"}, QDir::Files).size(), 1);
            return;
        }
        QTRY_COMPARE(OpenDialogs().size(), 1);
        WDialog* dialog = OpenDialogs()[0];
        const QString message = MessageOf(dialog);
        QVERIFY2(message.contains("Import Failed "), qPrintable(message));
        QVERIFY2(message.contains("Import Failed ") && message.contains("holiday &lt;photos&gt;"),
                 qPrintable(message));
        // The refused folder leaves both the database and the list with the one course added at
        // the start.
        QCOMPARE(CourseCount(), 1);
        QCOMPARE(Screen()->Cards().size(), 1);
        ClickButton(dialog, "Close");
        QTRY_VERIFY(OpenDialogs().isEmpty());
    }

    void dragOfNoFolderIsRefused() {
        QMimeData mime;
        mime.setText("just text");
        QDragEnterEvent enter(Screen()->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // Begins as refused, so that only the screen's own acceptance could change it.
        enter.setAccepted(false);
        QApplication::sendEvent(Screen(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void screenshots() {
        Add(1, "Linear Algebra for Engineers", "Vectors, <b>matrices</b> and eigenvalues.", 3000);
        Add(2, "An Unusually Long Course Name That Cannot Fit Into One Line Of The Sidebar At All",
            "Its name is elided at the right; the tooltip holds all of it.", 2000);
        Add(3, "آموزش برنامه‌نویسی", "A course with a right-to-left name.", 1000);
        QVERIFY(Screen()->Reload());
        QLabel* name = Card("an unusually long course name that cannot fit into one line of "
                            "the sidebar at all")
                           ->NameLabel();
        // 0x2026 is the ellipsis character. The full name has 81 characters, so a text under 60
        // that ends this way was cut to the width of the card, while the tooltip keeps the whole
        // name.
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(name->text().size() < 60);
        QCOMPARE(name->toolTip(), QString("an unusually long course name that cannot fit into "
                                          "one line of the sidebar at all"));
        // Lets pending layout and painting finish before the window is captured.
        QApplication::processEvents();
        const QString dir = QStringLiteral(SHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(win_->grab().save(dir + "/courses.png"));

        QVector<CourseLibrary::Row> rows;
        QSqlError error;
        QVERIFY(CourseLibrary::List(&rows, &error));
        for (const CourseLibrary::Row& row : rows)
            CourseLibrary::DeleteCourse(row.lid, row.cid);
        // The rows were deleted behind the screen's back, so it has to reload before the second
        // picture shows the empty library.
        QVERIFY(!Screen()->Reload());
        QApplication::processEvents();
        QVERIFY(win_->grab().save(dir + "/courses-empty.png"));
    }
};

// Creates a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(CoursesScreenTest)
#include "tst_courses_screen.moc"
