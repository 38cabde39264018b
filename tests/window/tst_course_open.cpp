// An open course in the main window: a course row in the real database, its items packed
// from generated media and played into a PulseAudio null sink.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "course/WExam.h"
#include "course/WMedia.h"
#include "course/WText.h"
#include "downloads/DownloadQueue.h"
#include "library/CourseLibrary.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "media/Decoder.h"
#include "overlays/MError.h"
#include "overlays/MLoad.h"
#include "player_ui/WLogo.h"
#include "player_ui/WMain.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "session/WatchedSpans.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Gives -1 both for a missing row and for a failed query, so a stored second of 0 stays distinct
// from nothing stored.
int Stored(const QByteArray& id) {
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT num FROM metas WHERE id = ? AND key = 0"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Writes the same row that Stored reads, key 0 of the item, so a test can plant a place without
// playing up to it.
void StorePosition(const QByteArray& id, int second) {
    QSqlQuery q;
    q.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
    q.addBindValue(id);
    q.addBindValue(second);
    q.exec();
}

// Bodies come back oldest id first, so comparing the whole list checks the number of queued
// reports as well as their bytes.
QList<QByteArray> Uploads() {
    QList<QByteArray> bodies;
    QSqlQuery q(QStringLiteral("SELECT body FROM uploads ORDER BY id"));
    while (q.next())
        bodies << q.value(0).toByteArray();
    return bodies;
}
} // namespace

// Qt Test runs initTestCase once, init before each test and each data row, and the slots in the
// order they are declared. The tests share one database and one Config, but those that need a
// window build their own Root. The usual path is Open, then Select on a row index, then Stop,
// after which the tables are read to see what was kept.
class CourseOpenTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Qt derives per-application data paths from this name, so it is set before the database
        // is opened.
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        // The first clip is long because resumeAndPeriodicStore starts it at 100 s: 140 s leaves
        // 40 s still to play. The two short ones only ever need their first seconds.
        lesson_ = Rig::Make(41, Rig::Clip(140), false);
        other_ = Rig::Make(42, Rig::Clip(20), false);
        doomed_ = Rig::Make(43, Rig::Clip(20), false);
        // A clip that was not made ends the run here, because Qt Test skips all test functions
        // once initTestCase has failed.
        QVERIFY(lesson_.size[0] > 0 && other_.size[0] > 0 && doomed_.size[0] > 0);

        // Six entries give five rows, as the "seg" entry is a heading and not a row. The tests
        // rely on the resulting indexes: 0 is the long lesson, 1 the spare one, 2 the text, 3 the
        // exam and 4 the lesson behind it. Adding or moving an entry means changing those numbers
        // and the count of 5 in Open.
        const QJsonArray data{
            QJsonObject{{"_id", "5e0000000000000000000001"},
                        {"type", "seg"},
                        {"name", "Week one"},
                        {"stat", 1}},
            Rig::MediaEntry(lesson_, "Long lesson", 140),
            Rig::MediaEntry(doomed_, "Spare lesson", 20),
            QJsonObject{{"_id", "1e0000000000000000000001"},
                        {"type", "txt"},
                        {"name", "Reading"},
                        {"stat", 1},
                        {"time", 5},
                        {"text", "<p>Read <b>this</b>.</p><img src=\"/img/figure.png\"/>"}},
            QJsonObject{{"_id", "e00000000000000000000001"},
                        {"type", "exm"},
                        {"name", "Gate"},
                        {"stat", 1},
                        {"exam", QJsonObject{{"preq", 1}, {"mark", 50}}},
                        {"items", QJsonArray{QJsonObject{{"_id", "9e0000000000000000000001"},
                                                         {"desc", "Two?"},
                                                         {"opts", QJsonArray{"2", "3"}}}}}},
            Rig::MediaEntry(other_, "After the gate", 20),
        };
        // QImage::save does not create folders, so the data folder has to exist first. The text
        // entry names this picture as /img/figure.png, and textItemOpensTheReader recognises it by
        // its 40 by 20 size.
        QDir(Rig::Folder()).mkpath(QStringLiteral("data"));
        QImage figure(40, 20, QImage::Format_RGB32);
        figure.fill(Qt::darkCyan);
        QVERIFY(figure.save(Rig::Folder() + QStringLiteral("/data/figure.png")));
        // The course's path is the folder the generated clips lie in, so its media rows find their
        // files there without a download.
        CourseLibrary::Row row;
        row.lid = lid_;
        row.cid = cid_;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid_.toHex())},
                                                        {"name", "Signals"}})
                                  .toJson(QJsonDocument::Compact));
        // The outline is kept as compact JSON text in the row, apart from the info object that
        // carries the course's id and name.
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    // Clears what a previous test left: a kept place would change where a lesson starts, and an
    // old report would break the exact comparison of Uploads. Continue is switched off too, so a
    // test that wants resuming has to turn it on itself.
    void init() {
        config_->pcont = false;
        QSqlQuery(QStringLiteral("DELETE FROM uploads"));
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
    }

    // Each stretch is a pair of big-endian 16-bit numbers counting units of five seconds, rounded
    // to the nearest. For 30 to 100 s that is 6 and 20, hence 0006 0014; for 12 to 18 s, 2.4
    // becomes 2 and 3.6 becomes 4. A stretch of 5 s or less gives no pair, while the 6 s one does.
    void spans_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("pairs");
        QTest::newRow("0 to 42 s") << 0 << 42 << Hex("00000008");
        QTest::newRow("0 to 4 s: too short") << 0 << 4 << QByteArray();
        QTest::newRow("exactly 5 s: too short") << 10 << 15 << QByteArray();
        QTest::newRow("30 to 100 s") << 30 << 100 << Hex("00060014");
        QTest::newRow("12 to 18 s rounds each end") << 12 << 18 << Hex("00020004");
    }
    void spans() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, pairs);
        WatchedSpans spans;
        spans.Add(from, to);
        const QByteArray id(12, '\x07');
        // The payload is the 12-byte item id followed by the pairs, so a stretch that is too short
        // leaves the bare id.
        QCOMPARE(spans.Payload(id), id + pairs);
    }

    void openingShowsTheOutline() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        QCOMPARE(Course(win)->Rows().size(), 5);
        QVERIFY(Course(win)->isVisible());
        // One opening at a time: another course while this one is open is ignored.
        root.Course().Open(QByteArray(12, '\x33'), cid_);
        // The ignored call must not have closed the open course either, hence the check that the
        // state is still not Idle and the outline still has its rows.
        QVERIFY((root.Course().state() != OpenCourse::State::Idle));
        QCOMPARE(Course(win)->Rows().size(), 5);
        // Leave takes effect before it returns: the state and the logo are checked straight after
        // it, with no waiting.
        root.Course().Leave();
        QVERIFY(!(root.Course().state() != OpenCourse::State::Idle));
        QVERIFY(win.Main()->Logo()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Watching from the start and stopping stores the second and queues the stretch,
    // byte for byte as the course server takes it.
    void stopStoresPositionAndQueuesTheStretch() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        WContent* lesson = Row(win, 0);
        // Select takes an index into the outline rather than a row widget, so the tests convert
        // with RowIndex.
        root.Course().Select(RowIndex(lesson));
        QVERIFY(CurrentRow(root) == lesson);
        // Seven seconds is past the five that a stretch must exceed to be reported. Stopping at 7
        // gives the pair 0 and 1, since 7 / 5 = 1.4 rounds to 1.
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 7, 30000);
        win.Play(0);
        // Read after Play(0), because both the stored place and the end of the stretch are
        // compared with this exact number and it must not advance before the stop.
        const int second = root.Session().Second();
        root.Course().Select(RowIndex(lesson)); // the current item again: ignored
        QCOMPARE(CurrentRow(root), lesson);
        root.Course().Stop(PlaySession::Why::Stop);
        QCOMPARE(Stored(lesson_.id), second);
        QByteArray expected;
        // Two leading bytes, 110 and 1, then the enrolment, the course and the item, 12 bytes
        // each.
        expected.append(char(110)).append(char(1)).append(lid_).append(cid_).append(lesson_.id);
        WatchedSpans spans;
        spans.Add(0, second);
        // The first 26 bytes are the header, 1 + 1 + 12 + 12. The item id appended above is cut
        // off again because Payload begins with that id, and keeping both would double it.
        expected = expected.left(26) + spans.Payload(lesson_.id);
        // Exactly one report is expected, which also shows that selecting the current item a
        // second time did not end the stretch and queue another.
        QCOMPARE(Uploads(), QList<QByteArray>{expected});
        QVERIFY(!CurrentRow(root));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // With continue on, an item starts where it stopped; a stop while it still opens keeps
    // that place, and while it plays the place is stored every ten seconds.
    void resumeAndPeriodicStore() {
        config_->pcont = true;
        // Planted before the window exists, so the place is already in the table when the lesson
        // is first selected.
        StorePosition(lesson_.id, 100);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(RowIndex(Row(win, 0)));
        root.Course().Stop(PlaySession::Why::Stop); // still opening
        // The item never got to play, so its second says nothing about the learner's place.
        // Storing it here would overwrite the 100.
        QCOMPARE(Stored(lesson_.id), 100);
        // Only reports flagged as coming after a seek are collected, so an ordinary progress
        // report cannot pass for the resume.
        QList<int> seeks;
        connect((&root.Engine()), &Decoder::Playing, &win, [&seeks](int s, bool afterSeek) {
            if (afterSeek) seeks << s;
        });
        // Lets the engine finish with the play that was stopped while opening, so the next Select
        // starts with nothing pending.
        QTRY_VERIFY_WITH_TIMEOUT((&root.Engine())->PendingPlays() == 0, 20000);
        root.Course().Select(RowIndex(Row(win, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 30000);
        // The first seek has to be the resume itself; a start at 0 followed by a later jump would
        // not do.
        QCOMPARE(seeks.first(), 100);
        // Periodic: the place reaches the database while the item plays.
        root.Session().Seek(60);
        // The upper bound matters as much as the lower one: the 100 planted at the start is still
        // in the table and would satisfy ">= 60" at once. Only a value from 60 to 69 can come from
        // playing on after the seek.
        QTRY_VERIFY_WITH_TIMEOUT(Stored(lesson_.id) >= 60 && Stored(lesson_.id) < 70, 30000);
        QVERIFY(root.Session().Playing());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // An item behind a prerequisite exam not yet passed is refused with type 5, and "Go to
    // Exam" opens that exam.
    void prerequisiteRefusesAndLeadsToTheExam() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        WContent* after = Row(win, 4);
        auto* gate = qobject_cast<WExam*>(Row(win, 3));
        // The prerequisite link comes from the exam's "preq" of 1 and the order of the entries,
        // the lesson standing right after the exam.
        QVERIFY(gate && after->Prerequisite() == gate);
        // From a lesson that plays: its play's reports that were on the way when it stopped
        // leave the message on top.
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 1, 30000);
        root.Course().Select(RowIndex(after));
        // Emitted by hand to stand in for reports already on their way when the lesson stopped, so
        // the test does not depend on the timing of the engine.
        Q_EMIT root.Engine().Loading(0.5, QString());
        Q_EMIT root.Engine().Playing(3, false);
        MError* error = win.Main()->Error();
        QVERIFY(error->isVisible());
        QVERIFY(!win.Main()->Load()->isVisible());
        const QPoint centre = error->mapTo(&win, error->rect().center());
        // isVisible stays true for a widget covered by a sibling. The child found at the message's
        // centre must therefore lie inside the message, which shows that nothing is stacked over
        // it.
        QVERIFY(error->isAncestorOf(win.childAt(centre)));
        QCOMPARE(error->Message(), QStringLiteral("App Exam."));
        // The refusal has two effects: the lesson that played is no longer current, and the exam
        // is remembered in CurrentExam without being opened. GoToExam then makes it the current
        // row.
        QVERIFY(!CurrentRow(root));
        QCOMPARE(root.Course().CurrentExam(), RowIndex(gate));
        error->GoToExam();
        QCOMPARE(CurrentRow(root), gate);
        // Leaving the course forgets the exam, whose row goes with the next outline.
        root.Course().Leave();
        // -1 means no exam. The index would otherwise point into an outline that is no longer the
        // open one.
        QCOMPARE(root.Course().CurrentExam(), -1);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, when asked for with ORV_SHOT_DIR: the prerequisite message
    // after a lesson was stopped for the closed item, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    // Runs once for each language row and makes pictures for a person to judge; the checks cover
    // only that the course opens, the lesson plays and the picture is saved.
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        // Set before Root is built, so the window comes up with the direction already chosen: left
        // to right for English alone.
        config_->ltr = language == QLatin1String("English");
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
        root.Course().Select(4);
        QTest::qWait(1000); // whatever the stopped lesson still had to say has come
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("prerequisite-after-stop"))));
        root.Course().Stop(PlaySession::Why::Close);
        // Config is shared by the whole run, so the direction is put back for the tests that
        // follow.
        config_->ltr = true;
    }

    // A media row queued from its menu lands in the download list; the queue pauses while
    // the window plays and resumes when the play stops.
    void downloadQueueFollowsPlayback() {
        // init leaves this table alone, so the test empties it before and after itself. The row
        // count of 1 below depends on that.
        QSqlQuery(QStringLiteral("DELETE FROM downloads"));
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        DownloadQueue* queue = &root.Queue();
        auto* spare = qobject_cast<WMedia*>(Row(win, 1));
        QVERIFY(spare);
        // Emits the signal directly instead of going through the menu. The 0 asked for is the
        // index of the size compared with doomed_.size[0] below.
        Q_EMIT win.Side()->Course()->DownloadAsked(RowIndex(spare), 0);
        QCOMPARE(queue->Rows().size(), 1);
        QSqlQuery row(QStringLiteral("SELECT mid, size, name FROM downloads"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toByteArray(), doomed_.id);
        QCOMPARE(row.value(1).toLongLong(), doomed_.size[0]);
        QCOMPARE(row.value(2).toString(), QStringLiteral("Spare lesson"));
        QVERIFY(!queue->Paused());
        root.Course().Select(RowIndex(Row(win, 0)));
        // Checked right after Select and before anything plays: the queue has to pause as soon as
        // an item is chosen, while it is still opening.
        QVERIFY(queue->Paused());
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 30000);
        root.Course().Stop(PlaySession::Why::Stop);
        // The resume is just as immediate, with no wait between the stop and the check.
        QVERIFY(!queue->Paused());
        root.Course().Stop(PlaySession::Why::Close);
        QSqlQuery(QStringLiteral("DELETE FROM downloads"));
    }

    void textItemOpensTheReader() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(RowIndex(Row(win, 2)));
        auto* reader = win.Main()->findChild<QTextBrowser*>();
        QVERIFY(reader);
        // The reader may appear some time after Select returns, so its visibility is polled; its
        // text is read only after that.
        QTRY_VERIFY(reader->isVisible());
        // The item is named "Reading" in the outline, but the reader is expected to begin with it
        // in lower case.
        QVERIFY(reader->toPlainText().startsWith(QStringLiteral("reading")));
        QVERIFY(reader->toPlainText().contains(QStringLiteral("Read this.")));
        // The picture the text names is read from the course's image folder.
        QImage shown;
        QTextDocument* doc = reader->document();
        // QTextDocument holds a picture as a text fragment with an image format, so all blocks and
        // their fragments are walked. The format's name is then resolved through the document, the
        // same way the reader gets the picture to paint.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    shown = doc->resource(QTextDocument::ImageResource,
                                          QUrl(it.fragment().charFormat().toImageFormat().name()))
                                .value<QImage>();
        // An image that was not found would stay null, with a size of 0 by 0.
        QCOMPARE(shown.size(), QSize(40, 20));
        // A lesson chosen next plays in the reader's place.
        root.Course().Select(RowIndex(Row(win, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing(), 20000);
        QTRY_VERIFY(!reader->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Deleting the playing item's files stops it first, keeps its place, and removes the
    // file once the engine has closed it.
    void deletingThePlayingItem() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        auto* doomed = qobject_cast<WMedia*>(Row(win, 1));
        root.Course().Select(RowIndex(doomed));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 2, 30000);
        const QString file = Rig::PathOf(doomed_);
        // Without this check the wait for the file to vanish could pass on a file that was never
        // there.
        QVERIFY(QFile::exists(file));
        root.Course().DeleteMedia(RowIndex(doomed));
        // No waiting here: the place must be stored by the time DeleteMedia returns. Stored gives
        // -1 when nothing was kept, which fails the check.
        QVERIFY(Stored(doomed_.id) >= 2);
        // The file goes later than the place, so its removal is polled. The tests after this one
        // do not play this clip.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(file), 20000);
        QVERIFY(!root.Session().Playing());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A sound item shows its own picture while it plays, or the course picture when it has
    // none: what the video area paints, over its whole middle.
    void soundItemShowsItsPicture_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("colour");
        // The first column is the index in the sounds array: entry 0 names its own picture, entry
        // 1 has none and falls back on the course's.
        QTest::newRow("its own picture") << 0 << QColor(220, 30, 30);
        QTest::newRow("the course picture") << 1 << QColor(30, 30, 220);
    }
    void soundItemShowsItsPicture() {
        QFETCH(int, row);
        QFETCH(QColor, colour);
        // Ids of its own, so storing this course does not replace the five-row course the other
        // tests open.
        const QByteArray lid(12, '\x12');
        const QByteArray cid(12, '\x23');
        const QString folder = Rig::Folder() + "/sounds";
        QVERIFY(QDir().mkpath(folder + "/data"));
        for (const auto& [name, fill] : {std::pair{"own.png", QColor(220, 30, 30)},
                                         std::pair{"course.png", QColor(30, 30, 220)}}) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(fill);
            QVERIFY(picture.save(folder + "/data/" + name));
        }
        // Arguments for ffmpeg: a generated sine tone of 20 s encoded as AAC, with no picture
        // stream in it.
        const QStringList tone{"-f", "lavfi", "-i",   "sine=frequency=700:sample_rate=48000",
                               "-t", "20",    "-c:a", "aac"};
        const MediaItem sounds[] = {Rig::Make(44, tone, true), Rig::Make(45, tone, true)};
        QJsonArray data;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(sounds[i].size[0] > 0);
            const QString cache = folder + "/" + QFileInfo(Rig::PathOf(sounds[i])).fileName();
            // QFile::copy refuses to overwrite. The whole set-up runs again for the second data
            // row, and the copy left by the first would make it fail.
            QFile::remove(cache);
            QVERIFY(QFile::copy(Rig::PathOf(sounds[i]), cache));
            QJsonObject entry = Rig::MediaEntry(sounds[i], QString("Sound %1").arg(i), 20);
            entry["type"] = "aud";
            // Only the first entry names a picture. The second leaves "img" out, so the one in the
            // course info has to show.
            if (i == 0) entry["img"] = "own.png";
            data.append(entry);
        }
        CourseLibrary::Row stored;
        stored.lid = lid;
        stored.cid = cid;
        stored.digest = QByteArray(16, '\x02');
        stored.path = folder;
        stored.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid.toHex())},
                                                        {"name", "Sounds"},
                                                        {"img", "course.png"}})
                                  .toJson(QJsonDocument::Compact));
        stored.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(stored, QJsonObject{}));

        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        root.Course().Open(lid, cid);
        // Open is not used here, as it waits for the main course and five rows; this course has
        // other ids and two rows.
        QTRY_VERIFY_WITH_TIMEOUT(root.Course().state() == OpenCourse::State::Open &&
                                     Course(win)->Rows().size() == 2 && win.Side()->isEnabled(),
                                 30000);
        root.Course().Select(RowIndex(Row(win, row)));
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 1, 30000);
        // Both pictures are one colour, so the picture and the blurred copy around it paint
        // the same: every point of the middle third has the picture's colour.
        const auto painted = [&] {
            const QImage shot = win.Main()->grab().toImage();
            // Samples the middle third every 8 pixels and gives up at the first point that is off.
            // Keeping to the middle leaves out whatever is drawn near the edges.
            const QRect middle(shot.width() / 3, shot.height() / 3, shot.width() / 3,
                               shot.height() / 3);
            for (int y = middle.top(); y <= middle.bottom(); y += 8)
                for (int x = middle.left(); x <= middle.right(); x += 8) {
                    const QColor c = shot.pixelColor(x, y);
                    // Each channel may be off by 24, so a red of 220 passes from 196 to 244. The
                    // two pictures differ by 190 in both red and blue, so one cannot pass for the
                    // other.
                    if (qAbs(c.red() - colour.red()) > 24 ||
                        qAbs(c.green() - colour.green()) > 24 ||
                        qAbs(c.blue() - colour.blue()) > 24)
                        return false;
                }
            return true;
        };
        // The position can reach the first second before the picture is painted, so the grab is
        // repeated until it fits.
        QTRY_VERIFY_WITH_TIMEOUT(painted(), 10000);
        if (qEnvironmentVariableIsSet("ORV_SHOT_DIR"))
            win.grab().save(qEnvironmentVariable("ORV_SHOT_DIR") +
                            QString("/sound-%1.png").arg(row));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A card whose course row went away after the list was built: clicking it removes the
    // whole enrolment, leaves the learner on the logo with the list rebuilt without it, and
    // touches no other enrolment.
    void openingACourseWhoseRowHasGone() {
        const QByteArray lid(12, '\x13');
        const QByteArray kept(12, '\x31');
        const QByteArray gone(12, '\x32');
        // Both courses are stored under one enrolment; only the row of the second is deleted
        // later, and the first shows whether the whole enrolment goes.
        for (const QByteArray& cid : {kept, gone}) {
            CourseLibrary::Row stored;
            stored.lid = lid;
            stored.cid = cid;
            stored.path = Rig::Folder() + "/gone-" + QString::fromLatin1(cid.toHex());
            stored.info = QString::fromUtf8(
                QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid.toHex())},
                                          {"name", "Course " + QString::fromLatin1(cid.toHex())}})
                    .toJson(QJsonDocument::Compact));
            stored.data = "[]";
            QVERIFY(CourseLibrary::Store(stored, QJsonObject{{"exams", QJsonArray{}}}));
        }
        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        win.Side()->ShowCourses();
        WCourse* card = nullptr;
        // The card is looked up again on each try, because the list may be built after the window
        // shows. CardOf gives null until then.
        QTRY_VERIFY_WITH_TIMEOUT((card = CardOf(win, lid, gone)) && card->isVisible(), 10000);
        // Deleted straight from the table while the card is on screen, so the list still offers a
        // course that no longer has a row.
        QSqlQuery remove;
        remove.prepare(QStringLiteral("DELETE FROM courses WHERE lid = ? AND cid = ?"));
        remove.addBindValue(lid);
        remove.addBindValue(gone);
        QVERIFY(remove.exec());

        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        // Waits on the card of the course that was not clicked: its row was still there, so it
        // disappears only if the enrolment is removed as a whole. The clicked card's pointer is
        // not used again, as a rebuilt list may have deleted it.
        QTRY_VERIFY_WITH_TIMEOUT(!CardOf(win, lid, kept), 10000);
        QCOMPARE(root.Course().state(), OpenCourse::State::Idle);
        QVERIFY(win.Main()->Logo()->isVisible());
        QVERIFY(win.Side()->isEnabled());
        QVERIFY(win.Side()->Courses()->isVisible());
        QVERIFY(CardOf(win, lid_, cid_)); // another enrolment's course stays
        // A failed query counts as -1, so it cannot be taken for the expected 0.
        const auto count = [](const QString& sql, const QByteArray& lid) {
            QSqlQuery q;
            q.prepare(sql);
            q.addBindValue(lid);
            return q.exec() && q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(count("SELECT COUNT(*) FROM courses WHERE lid = ?", lid), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM enrolments WHERE lid = ?", lid), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM courses WHERE lid = ?", lid_), 1);
    }

private:
    // Opens the main course and waits up to 30 s until it can be used: five rows shown, and both
    // the window and its side panel enabled again. A test that selects a row earlier would race
    // with the opening. False means that one of the waits ran out.
    bool Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().Open(lid_, cid_);
        return Rig::WaitFor(
            [&] {
                return (root.Course().state() != OpenCourse::State::Idle) &&
                       Course(win)->isVisible() && Course(win)->Rows().size() == 5 &&
                       win.isEnabled() && win.Side()->isEnabled();
            },
            30000);
    }
    static SCourse* Course(Win& win) { return win.Side()->Course(); }
    // Both ids are needed, as one enrolment may hold several courses. Null means no such card,
    // which openingACourseWhoseRowHasGone uses to wait for a card to go.
    static WCourse* CardOf(Win& win, const QByteArray& lid, const QByteArray& cid) {
        for (WCourse* card : win.Side()->Courses()->Cards())
            if (card->Lid() == lid && card->Cid() == cid) return card;
        return nullptr;
    }
    // value gives null for an index out of range, where at would assert.
    static WContent* Row(Win& win, int i) { return Course(win)->Rows().value(i); }

    // Made in initTestCase rather than here, because it has to come after the application name and
    // the database.
    std::unique_ptr<Config> config_;
    // Both ids are 12 bytes long, which the cut at 26 bytes in
    // stopStoresPositionAndQueuesTheStretch relies on.
    const QByteArray lid_ = QByteArray(12, '\x11');
    const QByteArray cid_ = QByteArray(12, '\x22');
    MediaItem lesson_;
    MediaItem other_;
    MediaItem doomed_;
};

QTEST_MAIN(CourseOpenTest)
#include "tst_course_open.moc"
