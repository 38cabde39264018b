// What is done and where to go on, in the real window: a course row in the real database,
// its items packed from generated media and played into a PulseAudio null sink. The rows'
// bars and the segment's count follow the play; the course card shows the share done and
// its "Continue" goes on, after a restart, with the item played last from its stored second.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WSegHead.h"
#include "course/WSegment.h"
#include "course/WShare.h"
#include "library/CourseLibrary.h"
#include "library/ProgressStore.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

class ProgressTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        first_ = Rig::Make(71, Rig::Clip(20), false);
        second_ = Rig::Make(72, Rig::Clip(60), false);
        QVERIFY(first_.size[0] > 0 && second_.size[0] > 0);
        Store(lid_, cid_, "Signals",
              QJsonArray{
                  QJsonObject{{"_id", "5e0000000000000000000071"},
                              {"type", "seg"},
                              {"name", "Week one"},
                              {"stat", 1}},
                  Rig::MediaEntry(first_, "First lesson", 20),
                  QJsonObject{{"_id", "1e0000000000000000000071"},
                              {"type", "txt"},
                              {"name", "Reading"},
                              {"stat", 1},
                              {"text", "<p>Read.</p>"}},
                  Rig::MediaEntry(second_, "Second lesson", 60),
              });
        // A course never opened: Continue starts its first item.
        Store(lid_, fresh_, "Fresh",
              QJsonArray{QJsonObject{{"_id", "1e0000000000000000000081"},
                                     {"type", "txt"},
                                     {"name", "Welcome"},
                                     {"stat", 1},
                                     {"text", "<p>Welcome.</p>"}},
                         QJsonObject{{"_id", "1e0000000000000000000082"},
                                     {"type", "txt"},
                                     {"name", "Outline"},
                                     {"stat", 1},
                                     {"text", "<p>Outline.</p>"}}});
    }

    void init() {
        config_->pcont = false; // Continue resumes by itself, whatever the setting
        for (const char* table : {"metas", "uploads", "watched", "opened", "last_played"})
            QSqlQuery(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // Reading a text and playing a lesson to its end fill their rows' bars and the
    // segment's count as they happen; back on the list, the card shows the share done.
    void barsCountAndCardShare() {
        const LanguageShot english(QStringLiteral("English"));
        QVERIFY(english.Loaded());
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Side()->ShowCourses();
        WCourse* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = CardOf(win, cid_)) && card->isVisible(), 10000);
        QCOMPARE(card->Done().total, 3);
        QCOMPARE(card->Done().done, 0);
        QCOMPARE(card->ShareLabel()->text(), QStringLiteral("0% done"));
        QTest::mouseClick(card, Qt::LeftButton, {}, card->NameLabel()->geometry().center());
        QVERIFY(Opened(root, 3));
        SCourse* screen = win.Side()->Course();
        WSegHead* head = screen->Segments().at(0)->Head();
        QCOMPARE(head->DoneLabel()->text(), QStringLiteral("0 of 3 done"));

        root.Course().Select(1);
        QCOMPARE(screen->Rows().at(1)->ShareBar()->Permille(), 1000);
        QCOMPARE(head->DoneLabel()->text(), QStringLiteral("1 of 3 done"));

        QSignalSpy ended(&root.Session(), &PlaySession::Ended);
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 30000);
        root.Session().SetRate(35); // 4x
        // The bar grows while the lesson plays, before it ends.
        WShare* bar = screen->Rows().at(0)->ShareBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->Permille() > 0 && ended.isEmpty(), 30000);
        QVERIFY(ended.wait(30000));
        root.Session().SetRate(5);
        QTRY_COMPARE_WITH_TIMEOUT(bar->Permille(), 1000, 10000);
        QCOMPARE(head->DoneLabel()->text(), QStringLiteral("2 of 3 done"));
        QCOMPARE(screen->Rows().at(2)->ShareBar()->Permille(), 0);

        QVERIFY(root.Course().Leave());
        QTRY_VERIFY_WITH_TIMEOUT((card = CardOf(win, cid_)) && card->isVisible(), 10000);
        QCOMPARE(card->Done().done, 2);
        QCOMPARE(card->ShareLabel()->text(), QStringLiteral("66% done"));
        QCOMPARE(card->ShareBar()->Permille(), 666);
        QCOMPARE(card->ContinueButton()->text(), QStringLiteral("Continue"));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A restart later, "Continue" on the card opens the course and plays the lesson
    // played last from the second it stopped at, into the sound server; on a course never
    // played it opens the first item.
    void continueAfterRestart() {
        int stopped = -1;
        {
            Root root;
            Win& win = root.Window();
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            root.Course().Open(lid_, cid_);
            QVERIFY(Opened(root, 3));
            root.Course().Select(0);
            QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
            root.Course().Select(2); // the one played last
            QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 30000);
            // Far enough from the end to be worth resuming (the last half minute is not).
            root.Session().Seek(15);
            QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 18, 30000);
            root.Course().Stop(PlaySession::Why::Close); // as the window's close does
            stopped = ProgressStore::Position(second_.id);
            QVERIFY(stopped >= 18 && stopped < 30);
        }

        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Side()->ShowCourses();
        WCourse* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = CardOf(win, cid_)) && card->isVisible(), 10000);
        QList<int> seeks;
        connect(&root.Engine(), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        QTest::mouseClick(card->ContinueButton(), Qt::LeftButton);
        QVERIFY(Opened(root, 3));
        QTRY_COMPARE_WITH_TIMEOUT(RowIndex(CurrentRow(root)), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), stopped);
        // It plays on from there.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= stopped + 2, 30000);
        QVERIFY(root.Session().Playing());

        QVERIFY(root.Course().Leave());
        QTRY_VERIFY_WITH_TIMEOUT((card = CardOf(win, fresh_)) && card->isVisible(), 10000);
        QTest::mouseClick(card->ContinueButton(), Qt::LeftButton);
        QVERIFY(Opened(root, 2));
        QTRY_COMPARE_WITH_TIMEOUT(RowIndex(CurrentRow(root)), 0, 10000);
        auto* reader = win.Main()->findChild<QTextBrowser*>();
        QVERIFY(reader);
        QTRY_VERIFY(reader->isVisible());
        QVERIFY(reader->toPlainText().contains(QStringLiteral("Welcome.")));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the card with its share and
    // "Continue", and the outline with a row's bar and the segment's count, in each
    // language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        config_->ltr = language == QLatin1String("English");
        // Half of the long lesson watched, the text read.
        {
            QSqlQuery add;
            add.prepare(QStringLiteral("INSERT INTO watched (id, lo, hi) VALUES (?, 0, 6)"));
            add.addBindValue(second_.id);
            QVERIFY(add.exec());
            QSqlQuery opened;
            opened.prepare(QStringLiteral("INSERT INTO opened (id) VALUES (?)"));
            opened.addBindValue(QByteArray::fromHex("1e0000000000000000000071"));
            QVERIFY(opened.exec());
        }
        Root root;
        Win& win = root.Window();
        win.resize(1000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Side()->ShowCourses();
        QTRY_VERIFY_WITH_TIMEOUT(CardOf(win, cid_) && CardOf(win, cid_)->isVisible(), 10000);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("progress-cards"))));
        root.Course().Open(lid_, cid_);
        QVERIFY(Opened(root, 3));
        win.Side()->Course()->Segments().at(0)->SetExpanded(true);
        QTest::qWait(200); // the layout settles after the segment opens
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("progress-rows"))));
        root.Course().Stop(PlaySession::Why::Close);
        config_->ltr = true;
    }

private:
    void Store(const QByteArray& lid, const QByteArray& cid, const char* name,
               const QJsonArray& data) {
        CourseLibrary::Row row;
        row.lid = lid;
        row.cid = cid;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid.toHex())},
                                                        {"name", name},
                                                        {"desc", "A course to follow."}})
                                  .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }
    static bool Opened(Root& root, int rows) {
        Win& win = root.Window();
        return Rig::WaitFor(
            [&] {
                return root.Course().state() == OpenCourse::State::Open &&
                       win.Side()->Course()->isVisible() &&
                       win.Side()->Course()->Rows().size() == rows && win.Side()->isEnabled();
            },
            30000);
    }
    static WCourse* CardOf(Win& win, const QByteArray& cid) {
        for (WCourse* card : win.Side()->Courses()->Cards())
            if (card->Cid() == cid) return card;
        return nullptr;
    }

    std::unique_ptr<Config> config_;
    const QByteArray lid_ = QByteArray(12, '\x61');
    const QByteArray cid_ = QByteArray(12, '\x62');
    const QByteArray fresh_ = QByteArray(12, '\x63');
    MediaItem first_;
    MediaItem second_;
};

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
