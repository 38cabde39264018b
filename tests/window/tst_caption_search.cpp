// The course search finds what the items say: in the real window over the real database,
// caption files read with FFmpeg, items packed from generated media and played into a
// PulseAudio null sink. A cue found plays its item from the cue, by the engine's own word.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WCueHits.h"
#include "course/WCueLine.h"
#include "course/WSegment.h"
#include "library/CourseLibrary.h"
#include "media/Decoder.h"
#include "overlays/WLoad.h"
#include "player_ui/BButton.h"
#include "player_ui/WSPane.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>
#include <memory>

namespace {
bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// "time text" of each line found under a row, the time as the line shows it (without the
// marks that keep it left to right); empty when none are shown.
QStringList Lines(WContent* row) {
    QStringList out;
    if (!row || !row->CueHits() || row->CueHits()->isHidden()) return out;
    for (WCueLine* line : row->CueHits()->Lines())
        out << line->TimeLabel()->text().remove(QChar(0x2066)).remove(QChar(0x2069)) +
                   QLatin1Char(' ') + line->TextLabel()->toolTip();
    return out;
}
} // namespace

class CaptionSearchTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        harbour_ = Rig::Make(51, Rig::Clip(40), false);
        lights_ = Rig::Make(52, Rig::Clip(40), false);
        hostile_ = Rig::Make(53, Rig::Clip(10), false);
        QVERIFY(harbour_.size[0] > 0 && lights_.size[0] > 0 && hostile_.size[0] > 0);

        const QString data = Rig::Folder() + QStringLiteral("/data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(Write(data + "/harbour.en.vtt",
                      "WEBVTT\n\n00:03.000 --> 00:05.000\nThe quiet Harbour\n\n"
                      "00:17.500 --> 00:19.000\nopen the harbour gate\n\n"
                      "00:21.000 --> 00:23.000\nnothing here\n\n"
                      "00:30.000 --> 00:31.000\nhigh tide one\n\n"
                      "00:31.000 --> 00:32.000\nhigh tide two\n\n"
                      "00:32.000 --> 00:33.000\nhigh tide three\n\n"
                      "00:33.000 --> 00:34.000\nhigh tide four\n"));
        QVERIFY(Write(data + "/lights.en.srt",
                      "1\n00:00:26,000 --> 00:00:28,000\nharbour lights\nat night\n"));
        QVERIFY(Write(data + "/lights.fa.vtt",
                      "WEBVTT\n\n00:12.000 --> 00:14.000\n"
                      "\xda\x86\xd8\xb1\xd8\xa7\xd8\xba\xe2\x80\x8c\xd9\x87\xd8\xa7\xdb\x8c "
                      "\xd8\xa8\xd9\x86\xd8\xaf\xd8\xb1\n"));
        // A name leading out of the data folder, and a file that is no caption file, both
        // saying the word: neither is found, and neither stops anything.
        QVERIFY(Write(Rig::Folder() + "/outside.vtt",
                      "WEBVTT\n\n00:01.000 --> 00:02.000\nharbour outside\n"));
        QVERIFY(Write(data + "/broken.vtt", "WEBVTX\n\n00:01.000 --> 00:02.000\nharbour\n"));

        auto caps = [](std::initializer_list<QPair<const char*, const char*>> list) {
            QJsonArray out;
            for (const auto& p : list)
                out.append(QJsonObject{{"lang", p.first}, {"name", p.second}});
            return out;
        };
        QJsonObject harbour = Rig::MediaEntry(harbour_, "Arrival", 40);
        harbour["caps"] = caps({{"en", "harbour.en.vtt"}});
        QJsonObject lights = Rig::MediaEntry(lights_, "Evening", 40);
        lights["caps"] = caps({{"en", "lights.en.srt"}, {"fa", "lights.fa.vtt"}});
        QJsonObject hostile = Rig::MediaEntry(hostile_, "Elsewhere", 10);
        hostile["caps"] = caps({{"en", "../outside.vtt"}, {"de", "broken.vtt"}});
        // The second and third in a segment, closed until the learner opens it.
        const QJsonArray outline{harbour,
                                 QJsonObject{{"_id", "5e0000000000000000000009"},
                                             {"type", "seg"},
                                             {"name", "Later"},
                                             {"stat", 1}},
                                 lights, hostile};

        CourseLibrary::Row row;
        row.lid = lid_;
        row.cid = cid_;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid_.toHex())},
                                                        {"name", "Ports"}})
                                  .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(outline).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    void captionPaths_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("name"); // in the data folder; empty for none
        QTest::newRow("stored") << 0 << "en"
                                << "harbour.en.vtt";
        QTest::newRow("second language") << 1 << "fa"
                                         << "lights.fa.vtt";
        QTest::newRow("language not named") << 0 << "fa"
                                            << "";
        QTest::newRow("name leaves the folder") << 2 << "en"
                                                << "";
        QTest::newRow("stored but not captions") << 2 << "de"
                                                 << "broken.vtt";
        QTest::newRow("no such item") << 7 << "en"
                                      << "";
    }
    void captionPaths() {
        QFETCH(int, item);
        QFETCH(QString, lang);
        QFETCH(QString, name);
        Root root;
        QVERIFY(Open(root));
        const QString expected =
            name.isEmpty() ? QString() : QDir(Rig::Folder()).absoluteFilePath("data/" + name);
        QCOMPARE(root.Course().CaptionPath(item, lang), expected);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Words of two items found with their times; a click on a cue plays from there: into
    // another item, and within the item that plays.
    void searchFindsWhatIsSaidAndPlaysFromIt() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        SCourse* screen = win.Side()->Course();
        Search(screen, QStringLiteral("HARBOUR"));
        QVERIFY(Searched(win));
        const QStringList arrival{"0:03 The quiet Harbour", "0:17 open the harbour gate"};
        const QStringList evening{"0:26 harbour lights at night"};
        QCOMPARE(Lines(Row(win, 0)), arrival);
        // Found in a closed segment: the lines come when the learner opens it.
        QVERIFY(!Row(win, 1)->isHidden() && !Row(win, 1)->Segment()->isHidden());
        QCOMPARE(Lines(Row(win, 1)), QStringList());
        Row(win, 1)->Segment()->SetExpanded(true);
        QCOMPARE(Lines(Row(win, 1)), evening);
        QVERIFY(Row(win, 0)->isVisible() && Row(win, 1)->isVisible());
        QVERIFY(!Row(win, 2)->isVisible()); // neither the outside file nor the broken one
        QVERIFY(!Row(win, 0)->CueHits()->MoreLabel());

        QList<int> seeks;
        connect(&root.Engine(), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        // Into an item that does not play yet.
        QTest::mouseClick(Row(win, 1)->CueHits()->Lines().at(0), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(root.Course().Current(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), 26);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 26, 30000);
        QVERIFY(root.Session().Playing());
        // From one item into another: the second cue of the first.
        seeks.clear();
        QTest::mouseClick(Row(win, 0)->CueHits()->Lines().at(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(root.Course().Current(), 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), 17);
        // Within the item that plays, paused: back to its first cue, playing.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 18, 30000);
        root.Session().SetPlaying(0);
        QVERIFY(!root.Session().Playing());
        seeks.clear();
        QTest::mouseClick(Row(win, 0)->CueHits()->Lines().at(0), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), 3);
        QCOMPARE(root.Course().Current(), 0);
        QVERIFY(root.Session().Playing());
        // By the keys: Down goes from the item's row to its lines, and Enter plays one.
        win.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(win.isActiveWindow(), 30000);
        const auto lines = Row(win, 0)->CueHits()->Lines();
        Row(win, 0)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Row(win, 0), Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), lines.at(0));
        QTest::keyClick(lines.at(0), Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), lines.at(1));
        seeks.clear();
        QTest::keyClick(lines.at(1), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        QCOMPARE(seeks.first(), 17);

        // Closing the search takes the lines away with the filter.
        QTest::mouseClick(screen->CloseButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Row(win, 2)->isVisible(), 20000);
        QCOMPARE(Lines(Row(win, 0)), QStringList());
        root.Course().Stop(PlaySession::Why::Close);
    }

    void searchInOtherLanguagesAndCaps_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("arrival");
        QTest::addColumn<QStringList>("evening");
        QTest::addColumn<QString>("more"); // under the first row; empty for none
        // A word of the Persian captions, found beside the English ones of the same item.
        QTest::newRow("Persian")
            << QString::fromUtf8("بندر") << QStringList()
            << QStringList{QString::fromUtf8(
                   "0:12 \xda\x86\xd8\xb1\xd8\xa7\xd8\xba\xe2\x80\x8c"
                   "\xd9\x87\xd8\xa7\xdb\x8c \xd8\xa8\xd9\x86\xd8\xaf\xd8\xb1")}
            << QString();
        // Found by the item's name: the row shows, with no lines.
        QTest::newRow("a name, not said")
            << "arrival" << QStringList() << QStringList() << QString();
        QTest::newRow("across a line break")
            << "lights at" << QStringList() << QStringList{"0:26 harbour lights at night"}
            << QString();
        // Three lines under a row, and how many more were found.
        QTest::newRow("more than three")
            << "tide"
            << QStringList{"0:30 high tide one", "0:31 high tide two", "0:32 high tide three"}
            << QStringList() << "1 more found in what is said";
    }
    void searchInOtherLanguagesAndCaps() {
        QFETCH(QString, typed);
        QFETCH(QStringList, arrival);
        QFETCH(QStringList, evening);
        QFETCH(QString, more);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        Row(win, 1)->Segment()->SetExpanded(true);
        Search(win.Side()->Course(), typed);
        QVERIFY(Searched(win));
        QCOMPARE(Lines(Row(win, 1)), evening);
        QCOMPARE(Lines(Row(win, 0)), arrival);
        QCOMPARE(!Row(win, 0)->isHidden(), typed == "arrival" || !arrival.isEmpty());
        QCOMPARE(!Row(win, 1)->isHidden(), !evening.isEmpty());
        QVERIFY(Row(win, 2)->isHidden());
        QLabel* moreLabel = Row(win, 0)->CueHits() ? Row(win, 0)->CueHits()->MoreLabel() : nullptr;
        QCOMPARE(moreLabel ? moreLabel->text() : QString(), more);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: a search's cues under their
    // rows, in each language's interface.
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
        QVERIFY(Open(root));
        const bool english = language == QLatin1String("English");
        Search(win.Side()->Course(),
               english ? QStringLiteral("harbour") : QString::fromUtf8("بندر"));
        QVERIFY(Searched(win));
        Row(win, 1)->Segment()->SetExpanded(true);
        QVERIFY(!Lines(Row(win, 1)).isEmpty());
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("caption-search"))));
        root.Course().Stop(PlaySession::Why::Close);
        config_->ltr = true;
    }

private:
    bool Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().Open(lid_, cid_);
        return Rig::WaitFor(
            [&] {
                return root.Course().state() == OpenCourse::State::Open &&
                       win.Side()->Course()->isVisible() &&
                       win.Side()->Course()->Rows().size() == 3 && win.Side()->isEnabled();
            },
            30000);
    }
    // The search ran after the quiet time, with every caption file read: seven cues of
    // the first item, one in each language of the second.
    static bool Searched(Win& win) {
        SCourse* screen = win.Side()->Course();
        return Rig::WaitFor(
            [&] {
                return screen->Captions() && screen->Captions()->Cues() == 9 &&
                       screen->Scroll()->isVisible() && !screen->Loading()->isVisible();
            },
            20000);
    }
    // Types into the search box as the learner does; the search runs after the quiet time.
    static void Search(SCourse* screen, const QString& text) {
        QTest::mouseClick(screen->SearchButton(), Qt::LeftButton);
        // One key press per character, with its text: keyClicks takes Latin letters only.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, screen->SearchField(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    static WContent* Row(Win& win, int i) { return win.Side()->Course()->Rows().value(i); }

    std::unique_ptr<Config> config_;
    const QByteArray lid_ = QByteArray(12, '\x15');
    const QByteArray cid_ = QByteArray(12, '\x25');
    MediaItem harbour_;
    MediaItem lights_;
    MediaItem hostile_;
};

QTEST_MAIN(CaptionSearchTest)
#include "tst_caption_search.moc"
