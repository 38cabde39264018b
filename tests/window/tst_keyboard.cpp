// The window by keys alone, as a learner who cannot use a mouse meets it: the demo course
// from the courses list to a passed exam and back, with key presses to whatever has the
// focus; Tab's order over the list and the open course; Escape closing each thing that
// opens. The real window under Xvfb, the real engine into a PulseAudio null sink.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WExam.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "exam/BLoad.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "overlays/MKeys.h"
#include "player_ui/BButton.h"
#include "player_ui/FocusRing.h"
#include "player_ui/RowKeys.h"
#include "player_ui/WFoot.h"
#include "player_ui/WHead.h"
#include "player_ui/WMain.h"
#include "player_ui/WSPane.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "settings/SSettings.h"
#include "tests/window/SessionRig.h"
#include "window/FocusKeys.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
const QByteArray kLid = QByteArray::fromHex("de00000000000000000000e1");
const QByteArray kCid = QByteArray::fromHex("de00000000000000000000c1");
const QByteArray kLesson = QByteArray::fromHex("de0000000000000000000004");
const QByteArray kText = QByteArray::fromHex("de0000000000000000000007");
const QByteArray kExam = QByteArray::fromHex("de000000000000000000000a");

bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return ok;
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

// A key as the keyboard gives it: to the focus, or to the active window without one.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}

// Tab (or Shift+Tab) until target has the focus; false after a whole round and more.
bool TabTo(const QWidget* target, bool forward = true) {
    for (int i = 0; i < 80; ++i) {
        if (Focus() == target) return true;
        Key(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    }
    return Focus() == target;
}
} // namespace

class KeyboardTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QString package;
        QVERIFY(Run(QStringLiteral("bash"),
                    {QStringLiteral(DEMO_SCRIPT), QStringLiteral(BUILD_DIR)}, &package));
        package = package.section(QLatin1Char('\n'), -1);
        QVERIFY2(QFile::exists(package + QStringLiteral("/course.json")), qPrintable(package));
        QVERIFY(Run(QStringLiteral(VELQ_TOOL),
                    {QStringLiteral("course"), QStringLiteral("import"), package}));
        QVERIFY(Database::Open());
    }

    void init() {
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        config_ = std::make_unique<Config>();
    }

    // The demo course from the list to a passed exam and back, by keys alone: the card,
    // a segment opened, a lesson played, paused and moved on, the exam answered with the
    // arrows and Space and ended, and back to the list.
    void courseToPassedExamByKeys() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Ready(win));
        SCourses* courses = win.Side()->Courses();
        QVERIFY(TabTo(courses->Cards().first()));
        QCOMPARE(win.Keyboard()->Ring()->Target(), Focus());
        Key(Qt::Key_Return);
        QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
        // The outline takes the keys at its first row.
        QTRY_VERIFY(RowKeys::IsRow(Focus()) && win.Side()->Course()->isAncestorOf(Focus()));

        WContent* lesson = Row(win, kLesson);
        QVERIFY(ReachRow(lesson));
        Key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(CurrentRow(root) == lesson && root.Session().Playing(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 60000);
        // From the row, Space is the player's.
        Key(Qt::Key_Space);
        QVERIFY(!root.Session().Playing());
        QCOMPARE(Focus(), lesson);

        // From the foot bar's play button Space plays on and Right goes ten seconds on.
        QVERIFY(TabTo(win.Main()->Foot()->PlayButton(), false));
        // Idle seconds hide the bars, but not under the keys.
        for (int i = 0; i < 4; ++i)
            win.Main()->Activity(false);
        QVERIFY(win.Main()->Foot()->isVisible() && win.Main()->Head()->isVisible());
        Key(Qt::Key_Space);
        QTRY_VERIFY(root.Session().Playing());
        QList<int> seeks;
        connect(&root.Engine(), &Decoder::Playing, &win, [&seeks](int second, bool afterSeek) {
            if (afterSeek) seeks << second;
        });
        const int before = root.Session().Second();
        Key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        // A seek forward (to the key picture before the target): plain playing reports none.
        QVERIFY2(seeks.first() > before, qPrintable(QString::number(seeks.first())));
        QCOMPARE(Focus(), static_cast<QWidget*>(win.Main()->Foot()->PlayButton()));

        // Back in the outline: down to the exam in its closed segment.
        QVERIFY(TabTo(lesson));
        auto* exam = qobject_cast<WExam*>(Row(win, kExam));
        QVERIFY(ReachRow(exam));
        Key(Qt::Key_Return);
        MExam* screen = win.Exam();
        QTRY_VERIFY(screen->isVisible());
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(screen->StartButton()));
        Key(Qt::Key_Space);
        QCOMPARE(root.Course().Attempt(), RowIndex(exam));
        // Every question's right option, reached with the arrows and chosen with Space.
        for (WQuestion* question : screen->Questions()) {
            QVERIFY(TabInto(question));
            QVERIFY(Choose(question, 0));
        }
        QVERIFY(TabTo(screen->EndButton()));
        Key(Qt::Key_Return);
        QVERIFY(root.Course().IsPassed(RowIndex(exam)));
        QVERIFY(screen->ResultLabel()->text().contains(QStringLiteral("3 از 3")));

        QVERIFY(TabTo(win.Side()->Course()->BackButton()));
        Key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(courses->isVisible() && !courses->Cards().isEmpty(), 30000);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(courses->Cards().first()));
        QVERIFY(!root.Session().Playing());
    }

    // Tab goes through the header, then the sidebar, as they are seen; Shift+Tab goes the
    // same way back; in a right-to-left sidebar the header's buttons are read from the right.
    void tabOrder_data() {
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<bool>("course");
        QTest::addColumn<QStringList>("order");
        const QStringList head = {"pin", "min", "max", "full", "exit"};
        QTest::newRow("list") << true << false
                              << head + QStringList{"downloads", "settings", "search", "card",
                                                    "continue"};
        QTest::newRow("list, right to left")
            << false << false
            << head + QStringList{"downloads", "settings", "search", "card", "continue"};
        QTest::newRow("course") << true << true
                                << head + QStringList{"back",    "notes",   "search",
                                                      "segment", "segment", "segment"};
    }
    void tabOrder() {
        QFETCH(bool, ltr);
        QFETCH(bool, course);
        QFETCH(QStringList, order);
        config_->ltr = ltr;
        Root root;
        Win& win = root.Window();
        QVERIFY(Ready(win));
        if (course) {
            root.Course().Open(kLid, kCid);
            QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
        }
        // At the start the window itself has the keys (Enter is still full screen), not the
        // header's first button.
        if (!course) QCOMPARE(Focus(), static_cast<QWidget*>(&win));
        win.setFocus(Qt::OtherFocusReason);
        QStringList forward;
        for (int i = 0; i < order.size(); ++i) {
            Key(Qt::Key_Tab);
            forward << Name(win, Focus());
        }
        QCOMPARE(forward, order);
        // And back, from the last.
        QStringList back;
        for (int i = 1; i < order.size(); ++i) {
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(Name(win, Focus()));
        }
        QCOMPARE(back, order.mid(0, order.size() - 1));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Escape closes what is open, one thing at a time, and the keys land on what shows.
    void escapeCloses_data() {
        QTest::addColumn<QString>("what");
        for (const char* what : {"search", "downloads", "settings", "notes", "text", "exam",
                                 "key help", "full screen"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void escapeCloses() {
        QFETCH(QString, what);
        Root root;
        Win& win = root.Window();
        QVERIFY(Ready(win));
        WSide* side = win.Side();
        const bool course = what == QLatin1String("notes") || what == QLatin1String("text") ||
                            what == QLatin1String("exam");
        if (course) {
            root.Course().Open(kLid, kCid);
            QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
        }
        std::function<bool()> open;
        if (what == QLatin1String("search")) {
            side->Courses()->SearchButton()->click();
            open = [&] { return side->Courses()->SearchRow()->isVisible(); };
        } else if (what == QLatin1String("downloads")) {
            side->Courses()->DownloadsButton()->click();
            open = [&] { return side->Downloads()->isVisible(); };
        } else if (what == QLatin1String("settings")) {
            side->Courses()->SettingsButton()->click();
            open = [&] { return side->Settings()->isVisible(); };
        } else if (what == QLatin1String("notes")) {
            side->NotesButton()->click();
            open = [&] { return side->Notes()->isVisible(); };
        } else if (what == QLatin1String("text")) {
            root.Course().Select(RowIndex(Row(win, kText)));
            open = [&] { return win.Main()->CurrentView() == WMain::View::Text; };
        } else if (what == QLatin1String("exam")) {
            root.Course().Select(RowIndex(Row(win, kExam)));
            open = [&] { return win.Exam()->isVisible(); };
        } else if (what == QLatin1String("key help")) {
            win.Keys()->Open();
            open = [&] { return win.Keys()->isVisible(); };
        } else {
            win.showFullScreen();
            open = [&] { return bool(win.windowState() & Qt::WindowFullScreen); };
        }
        QTRY_VERIFY(open());
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!open());
        // What was under it shows again.
        if (course && what != QLatin1String("notes"))
            QCOMPARE(win.Main()->CurrentView(), WMain::View::CoursePicture);
        if (what == QLatin1String("notes")) QVERIFY(side->Course()->isVisible());
        if (what == QLatin1String("downloads") || what == QLatin1String("settings"))
            QVERIFY(side->Courses()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A running attempt ends by "End Exam" alone: Escape leaves the exam where it is.
    void escapeKeepsRunningExam() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Ready(win));
        root.Course().Open(kLid, kCid);
        QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
        const int exam = RowIndex(Row(win, kExam));
        root.Course().Select(exam);
        QTRY_VERIFY(win.Exam()->StartButton()->isVisible());
        win.Exam()->StartButton()->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Return);
        QCOMPARE(root.Course().Attempt(), exam);
        Key(Qt::Key_Escape);
        QVERIFY(win.Exam()->isVisible());
        QCOMPARE(root.Course().Attempt(), exam);
        QTest::mouseClick(win.Exam()->EndButton(), Qt::LeftButton);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The menu key and Shift+F10 show a row's menu, whose entries the arrows reach; Escape
    // closes it and leaves the keys on the row.
    void menuKey_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("entries");
        QTest::newRow("card, menu key") << true << int(Qt::Key_Menu) << int(Qt::NoModifier) << 6;
        QTest::newRow("card, Shift+F10") << true << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 6;
        // The demo's files are whole: only "Delete File".
        QTest::newRow("media row, menu key")
            << false << int(Qt::Key_Menu) << int(Qt::NoModifier) << 1;
        QTest::newRow("media row, Shift+F10")
            << false << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 1;
    }
    void menuKey() {
        QFETCH(bool, card);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, entries);
        Root root;
        Win& win = root.Window();
        QVERIFY(Ready(win));
        QWidget* row = win.Side()->Courses()->Cards().first();
        if (!card) {
            root.Course().Open(kLid, kCid);
            QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
            WContent* lesson = Row(win, kLesson);
            lesson->Segment()->SetExpanded(true);
            row = lesson;
        }
        QVERIFY(TabTo(row));
        // The menu runs its own loop: it is looked at, and closed, from inside it.
        int shown = -1;
        bool reached = false;
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            probe.stop();
            shown = menu->actions().size();
            QTest::keyClick(menu, Qt::Key_Down);
            reached = menu->activeAction() != nullptr;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        probe.start(20);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(shown, entries);
        QVERIFY(reached);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(Focus(), row);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the ring on a card, on an
    // outline row and on an exam option, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        config_->ltr = language == QLatin1String("English");
        Root root;
        Win& win = root.Window();
        win.resize(1000, 640);
        QVERIFY(Ready(win));
        QVERIFY(TabTo(win.Side()->Courses()->Cards().first()));
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("focus-card"))));
        Key(Qt::Key_Return);
        QVERIFY(Rig::WaitFor([&] { return Open(root); }, 60000));
        QVERIFY(ReachRow(Row(win, kExam)));
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("focus-row"))));
        Key(Qt::Key_Return);
        QTRY_VERIFY(win.Exam()->StartButton()->hasFocus());
        Key(Qt::Key_Space);
        Key(Qt::Key_Down);
        QTest::qWait(300);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("focus-option"))));
        QTest::mouseClick(win.Exam()->EndButton(), Qt::LeftButton);
        root.Course().Stop(PlaySession::Why::Close);
    }

private:
    static bool Ready(Win& win) {
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        win.activateWindow();
        SCourses* courses = win.Side()->Courses();
        return Rig::WaitFor(
            [&] {
                return win.isActiveWindow() && courses->isVisible() && courses->Cards().size() == 1;
            },
            60000);
    }
    static bool Open(Root& root) {
        Win& win = root.Window();
        return root.Course().state() == OpenCourse::State::Open &&
               win.Side()->Course()->isVisible() && win.Side()->isEnabled();
    }
    static WContent* Row(Win& win, const QByteArray& id) {
        for (WContent* row : win.Side()->Course()->Rows())
            if (row->Id() == id) return row;
        return nullptr;
    }
    // Down the outline from the focus to row; Right (Left in a right-to-left sidebar) opens
    // a closed segment on the way.
    static bool ReachRow(WContent* row) {
        for (int i = 0; i < 40; ++i) {
            if (Focus() == row) return true;
            WSegment* segment = row->Segment();
            if (segment && Focus() == segment->Head() && !segment->expanded)
                Key(row->layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
            else
                Key(Qt::Key_Down);
        }
        return Focus() == row;
    }
    static bool TabInto(WQuestion* question) {
        for (int i = 0; i < 40; ++i) {
            if (question->Group()->buttons().contains(qobject_cast<QAbstractButton*>(Focus())))
                return true;
            Key(Qt::Key_Tab);
        }
        return false;
    }
    // From an option of question, the arrows to option's cell, then Space.
    static bool Choose(WQuestion* question, int option) {
        QAbstractButton* target = question->Group()->button(option);
        const int to = question->PlaceOf(option);
        for (int i = 0; i < 4 && Focus() != target; ++i) {
            auto* at = qobject_cast<QAbstractButton*>(Focus());
            if (!at) return false;
            const int from = question->PlaceOf(question->Group()->id(at));
            if (to / 2 != from / 2)
                Key(to / 2 > from / 2 ? Qt::Key_Down : Qt::Key_Up);
            else // the exam reads from the right: the second column lies left of the first
                Key(to % 2 > from % 2 ? Qt::Key_Left : Qt::Key_Right);
        }
        if (Focus() != target) return false;
        Key(Qt::Key_Space);
        return question->Chosen() == option;
    }
    // What a control is, for the order's table.
    static QString Name(Win& win, QWidget* widget) {
        WHead* head = win.Main()->Head();
        WSide* side = win.Side();
        const QList<QPair<QWidget*, const char*>> known = {
            {head->PinButton(), "pin"},
            {head->MinButton(), "min"},
            {head->MaxButton(), "max"},
            {head->NormButton(), "norm"},
            {head->FullButton(), "full"},
            {head->ExitButton(), "exit"},
            {win.Main()->Foot()->PlayButton(), "play"},
            {side->Courses()->SearchButton(), "search"},
            {side->Courses()->DownloadsButton(), "downloads"},
            {side->Courses()->SettingsButton(), "settings"},
            {side->Course()->BackButton(), "back"},
            {side->Course()->SearchButton(), "search"},
            {side->NotesButton(), "notes"},
        };
        for (const auto& entry : known)
            if (entry.first == widget) return QLatin1String(entry.second);
        if (qobject_cast<WCourse*>(widget)) return QStringLiteral("card");
        if (widget && widget->objectName() == QLatin1String("continue"))
            return QStringLiteral("continue");
        if (qobject_cast<WSegHead*>(widget)) return QStringLiteral("segment");
        if (qobject_cast<WContent*>(widget)) return QStringLiteral("row");
        return widget ? QString::fromLatin1(widget->metaObject()->className()) : QString();
    }

    std::unique_ptr<Config> config_;
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
