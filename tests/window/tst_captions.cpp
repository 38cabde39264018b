// Captions in the main window with the real engine: a lesson whose pictures show their own
// number, played into a PulseAudio null sink, with caption files written at test time.
#include "BuildProfile.h"
#include "LanguageShot.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "course/SCourse.h"
#include "library/CourseLibrary.h"
#include "media/Decoder.h"
#include "media/MVideo.h"
#include "player_ui/BButton.h"
#include "player_ui/LCaption.h"
#include "player_ui/WCaption.h"
#include "player_ui/WFoot.h"
#include "player_ui/WMain.h"
#include "player_ui/WRate.h"
#include "player_ui/WSlider.h"
#include "root/Root.h"
#include "session/CaptionChoice.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/CaptionView.h"
#include "window/STranscript.h"
#include "window/WCue.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// The counting lesson: 320x180 pictures at 25 a second that show their own number
// (counting from 0) as eight white boxes, bit k at x = 40k + 4, y = 74, 32 x 32: picture n
// is the one of n x 40 ms.
QString CountingFilter() {
    QString f = QStringLiteral("color=c=black:s=320x180:r=25");
    for (int k = 0; k < 8; ++k)
        f += QStringLiteral(",drawbox=x=%1:y=74:w=32:h=32:color=white:t=fill:"
                            "enable='mod(floor(n/%2),2)'")
                 .arg(40 * k + 4)
                 .arg(1 << k);
    return f;
}

// The number the surface's picture shows (an rgb32 frame at any size); -1 without one.
int NumberOf(const AVFrame* f) {
    if (!f || f->format != AV_PIX_FMT_RGB32) return -1;
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        const int x = (40 * k + 20) * f->width / 320;
        const int y = 90 * f->height / 180;
        const auto* pixel = reinterpret_cast<const quint32*>(f->data[0] + y * f->linesize[0]) + x;
        if (((*pixel >> 8) & 0xff) > 128) n |= 1 << k;
    }
    return n;
}

constexpr int kCues = 20;
constexpr int kLongCues = 20000;
// Cue k runs from k x 500 ms for 400 ms: a caption that changes within each second, with a
// gap between cues, so a caption that followed whole seconds would be wrong most of the time.
QString Cue(int k, const QString& lang) {
    return lang == QLatin1String("fa") ? QStringLiteral("جمله %1").arg(k)
                                       : QStringLiteral("Line %1").arg(k);
}
QString Expected(qint64 ms, const QString& lang) {
    const qint64 k = ms / 500;
    return k < kCues && ms % 500 < 400 ? Cue(int(k), lang) : QString();
}

QString Stamp(qint64 ms) {
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QByteArray Vtt(const QString& lang) {
    QString out = QStringLiteral("WEBVTT\n\n");
    for (int k = 0; k < kCues; ++k)
        out += Stamp(k * 500) + QStringLiteral(" --> ") + Stamp(k * 500 + 400) + QLatin1Char('\n') +
               Cue(k, lang) + QStringLiteral("\n\n");
    return out.toUtf8();
}

QString Stored(const char* key) {
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT val FROM configs WHERE key = ?"));
    q.addBindValue(QString::fromLatin1(key));
    return q.exec() && q.next() ? QString::fromUtf8(q.value(0).toByteArray()) : QString();
}
} // namespace

class CaptionsTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        config_->pratea = true; // no rate warning in the way
        lesson_ = Rig::Make(61, Rig::Clip(10, CountingFilter()), false);
        broken_ = Rig::Make(62, Rig::Clip(6), false);
        talk_ = Rig::Make(
            63,
            {"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000", "-t", "8", "-c:a", "aac"},
            true);
        colour_ =
            Rig::Make(64, Rig::Clip(10, QStringLiteral("testsrc=size=640x360:rate=25")), false);
        QVERIFY(lesson_.size[0] > 0 && broken_.size[0] > 0 && talk_.size[0] > 0 &&
                colour_.size[0] > 0);
        // The talk: each second says its number in its first half and "Half" in its second.
        QString talkVtt = QStringLiteral("WEBVTT\n\n");
        for (int k = 0; k < 8; ++k)
            talkVtt += Stamp(k * 1000) + " --> " + Stamp(k * 1000 + 500) + "\nSecond " +
                       QString::number(k) + "\n\n" + Stamp(k * 1000 + 500) + " --> " +
                       Stamp(k * 1000 + 1000) + "\nHalf " + QString::number(k) + "\n\n";
        QVERIFY(WriteCaption(QStringLiteral("talk.en.vtt"), talkVtt.toUtf8()));
        QVERIFY(WriteCaption(QStringLiteral("lesson.en.vtt"), Vtt(QStringLiteral("en"))));
        QVERIFY(WriteCaption(QStringLiteral("lesson.fa.vtt"), Vtt(QStringLiteral("fa"))));
        QVERIFY(WriteCaption(QStringLiteral("broken.en.vtt"),
                             QByteArray("not a caption file\n00:01 -> nonsense\n")));

        QJsonObject lesson = Rig::MediaEntry(lesson_, "Counting", 10);
        lesson.insert("caps", QJsonArray{QJsonObject{{"lang", "en"}, {"name", "lesson.en.vtt"}},
                                         QJsonObject{{"lang", "fa"}, {"name", "lesson.fa.vtt"}}});
        QJsonObject broken = Rig::MediaEntry(broken_, "Garbled captions", 6);
        broken.insert("caps", QJsonArray{QJsonObject{{"lang", "en"}, {"name", "broken.en.vtt"}}});
        // For the pictures: the same captions over a picture in colour; and a long transcript.
        QString longVtt = QStringLiteral("WEBVTT\n\n");
        for (int k = 0; k < kLongCues; ++k)
            longVtt += Stamp(k * 30) + " --> " + Stamp(k * 30 + 30) + "\nWord " +
                       QString::number(k) + "\n\n";
        QVERIFY(WriteCaption(QStringLiteral("colour.de.vtt"), longVtt.toUtf8()));
        QJsonObject colour = Rig::MediaEntry(colour_, "Test card", 10);
        QJsonArray colourCaps = lesson.value("caps").toArray();
        colourCaps.append(QJsonObject{{"lang", "de"}, {"name", "colour.de.vtt"}});
        colour.insert("caps", colourCaps);
        QJsonObject talk = Rig::MediaEntry(talk_, "Talk", 8);
        talk.insert("type", "aud");
        talk.insert("caps", QJsonArray{QJsonObject{{"lang", "en"}, {"name", "talk.en.vtt"}}});
        const QJsonArray data{
            QJsonObject{
                {"_id", "5e0000000000000000000061"}, {"type", "seg"}, {"name", "One"}, {"stat", 1}},
            lesson, broken, talk, colour};
        CourseLibrary::Row row;
        row.lid = lid_;
        row.cid = cid_;
        row.digest = QByteArray(16, '\x01');
        row.path = Rig::Folder();
        row.info =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid_.toHex())},
                                                        {"name", "Captions"}})
                                  .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

    void init() {
        CaptionChoice::SetShown(true);
        CaptionChoice::SetLanguage(QStringLiteral("en"));
        CaptionChoice::SetTextSize(CaptionChoice::Medium);
        config_->prate = 5;
    }

    // Whatever picture the surface shows, the caption line holds the cue of that picture's
    // time, read off the picture itself: playing at each rate, after a seek, and paused.
    void captionFollowsThePictureShown_data() {
        QTest::addColumn<int>("rate"); // the rate control's position: 5 is 1x, 15 2x, 35 4x
        QTest::addColumn<int>("seek"); // the second to seek to once it plays; -1 for none
        QTest::addColumn<bool>("paused");
        QTest::newRow("1x") << 5 << -1 << false;
        QTest::newRow("2x") << 15 << -1 << false;
        QTest::newRow("4x") << 35 << -1 << false;
        QTest::newRow("1x after a seek") << 5 << 6 << false;
        QTest::newRow("4x after a seek") << 35 << 3 << false;
        QTest::newRow("paused, then a seek") << 5 << 7 << true;
    }
    void captionFollowsThePictureShown() {
        QFETCH(int, rate);
        QFETCH(int, seek);
        QFETCH(bool, paused);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        win.Main()->Foot()->Rate()->Slider()->setValue(rate);
        LCaption* line = win.Main()->Caption();
        int first = 0; // the first picture that counts
        QStringList wrong;
        QSet<QString> seen;
        int checked = 0;
        connect(win.Main(), &WMain::PictureShown, this, [&](qint64 ms) {
            const AVFrame* frame = win.Main()->Surface()->Frame();
            const int n = NumberOf(frame);
            // The file is read beside the play: its first picture may come before it.
            if (n < first || win.Captions()->Track().state() != CaptionTrack::State::Ready) return;
            ++checked;
            // The line holds the cue of the time of the very picture on screen...
            const QString expected = Expected(ms, QStringLiteral("en"));
            if (!expected.isEmpty()) seen << expected;
            if (line->Cue() != expected || line->isVisible() == expected.isEmpty())
                wrong << QStringLiteral("picture %1 at %2 ms: \"%3\" for \"%4\"")
                             .arg(n)
                             .arg(ms)
                             .arg(line->Cue(), expected);
            // ...and that time is the picture's own: n x 40 ms, as the container places it
            // on its grid of sound packets (up to about two of them, 21 ms each, late).
            if (frame->pts / 1000 != ms || ms < n * 40 || ms > n * 40 + 50)
                wrong << QStringLiteral("picture %1 shown at %2 ms").arg(n).arg(ms);
        });
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Playing() && checked > 0, 30000);
        if (seek >= 0) {
            if (paused) {
                win.Play(0);
                QTRY_VERIFY_WITH_TIMEOUT(!root.Session().Playing(), 10000);
            }
            // From the key picture at or before the second sought on.
            first = seek * 25 - 25;
            root.Session().Seek(seek);
            checked = 0;
            seen.clear();
            wrong.clear();
        }
        if (paused) {
            // Paused, the seek shows one picture: its cue shows with it and stays.
            QTRY_VERIFY_WITH_TIMEOUT(checked >= 1, 30000);
            const AVFrame* frame = win.Main()->Surface()->Frame();
            const int n = NumberOf(frame);
            QVERIFY2(n >= first && n <= first + 25, qPrintable(QString::number(n)));
            QCOMPARE(line->Cue(), Expected(frame->pts / 1000, QStringLiteral("en")));
            QVERIFY(!root.Session().Playing());
        } else {
            // Three seconds of pictures, or to the end: many cues and gaps at every rate.
            QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 5 || root.Session().Second() >= 9, 60000);
            QVERIFY2(seen.size() >= 4, qPrintable(QStringList(seen.values()).join(", ")));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // The learner's choice is stored as it is made: C turns the captions on and off, the
    // menu chooses the language and the size.
    void choiceIsStored_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("shown"); // at the start
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("C turns them off")
            << QStringLiteral("C") << true << QStringLiteral("cshow") << QStringLiteral("0");
        QTest::newRow("C turns them on")
            << QStringLiteral("C") << false << QStringLiteral("cshow") << QStringLiteral("1");
        QTest::newRow("the menu's Persian")
            << QStringLiteral("fa") << true << QStringLiteral("clang") << QStringLiteral("fa");
        QTest::newRow("the menu's large size")
            << QStringLiteral("large") << true << QStringLiteral("csize") << QStringLiteral("3");
    }
    void choiceIsStored() {
        QFETCH(QString, how);
        QFETCH(bool, shown);
        QFETCH(QString, key);
        QFETCH(QString, value);
        CaptionChoice::SetShown(shown);
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        LCaption* line = win.Main()->Caption();
        WCaption* button = win.Main()->Foot()->Captions();
        root.Course().Select(0);
        QTRY_VERIFY_WITH_TIMEOUT(win.Captions()->Track().Current() >= 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(line->isVisible(), shown, 10000);
        QVERIFY(button->isVisible());
        // Two languages: the menu offers both.
        QVERIFY(button->LanguageAction("en") && button->LanguageAction("fa"));
        const int medium = line->fontInfo().pixelSize();

        if (how == "C") {
            QTest::keyClick(&win, Qt::Key_C);
            const bool on = !shown;
            QCOMPARE(CaptionChoice::Shown(), on);
            QCOMPARE(button->ShowAction()->isChecked(), on);
            if (on)
                QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 10000);
            else
                QVERIFY(!line->isVisible());
        } else if (how == "fa") {
            button->LanguageAction("fa")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(line->Cue().startsWith(QStringLiteral("جمله")), 30000);
            // Read right to left, line by line.
            QCOMPARE(line->layoutDirection(), Qt::RightToLeft);
            QCOMPARE(line->text().at(0), QChar(0x200F));
            QCOMPARE(root.Window().Captions()->Language(), QStringLiteral("fa"));
        } else {
            button->SizeAction(3)->trigger();
            QVERIFY(line->fontInfo().pixelSize() > medium);
        }
        QCOMPARE(Stored(qPrintable(key)), value);
        root.Course().Stop(PlaySession::Why::Close);
        // A new window starts with the stored choice.
        Root again;
        QCOMPARE(again.Window().Main()->Foot()->Captions()->ShowAction()->isChecked(),
                 CaptionChoice::Shown());
    }

    // The transcript lists the cues with their times, highlights the one being heard and
    // keeps it in view; a click plays from its start.
    void transcriptFollowsAndJumps() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        STranscript* pane = win.Side()->Transcript();
        root.Course().Select(0);
        WCaption* button = win.Main()->Foot()->Captions();
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 30000);
        button->TranscriptAction()->trigger();
        QVERIFY(pane->isVisible());
        QVERIFY(!win.Side()->Course()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(pane->Rows().size(), kCues, 30000);
        QCOMPARE(pane->Rows()[3]->TimeLabel()->text(), QStringLiteral("0:01"));
        QVERIFY(pane->Rows()[3]->TextLabel()->text().endsWith(QStringLiteral("Line 3")));

        // Highlight: the row of the cue heard, and only it, in view.
        QTRY_VERIFY_WITH_TIMEOUT(pane->Current() >= 2, 30000);
        const int current = pane->Current();
        for (WCue* row : pane->Rows())
            QCOMPARE(row->IsCurrent(), row->Index() == current);
        QCOMPARE(pane->Current(), root.Window().Captions()->Track().Current());

        // A click on a cue further down plays from its start (cue 16 at 8.0 s): from the key
        // picture at or before it, so none of it is missed.
        QList<int> afterSeek;
        connect(&root.Engine(), &Decoder::Playing, this, [&](int second, bool seeked) {
            if (seeked) afterSeek << second;
        });
        WCue* target = pane->Rows()[16];
        pane->Scroll()->ensureWidgetVisible(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(!afterSeek.isEmpty(), 30000);
        QVERIFY2(afterSeek.first() == 7 || afterSeek.first() == 8,
                 qPrintable(QString::number(afterSeek.first())));
        QTRY_VERIFY_WITH_TIMEOUT(pane->Current() == 16, 30000);
        QVERIFY(target->IsCurrent());
        const QRect inView(target->mapTo(pane->Scroll()->viewport(), QPoint(0, 0)), target->size());
        QVERIFY(pane->Scroll()->viewport()->rect().contains(inView));
        // By the keys: Down steps to the next cue and Enter plays from it (cue 11 at 5.5 s).
        // Paused first, so the lesson cannot reach its end and start again meanwhile.
        root.Session().SetPlaying(0);
        win.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(win.isActiveWindow(), 30000);
        WCue* from = pane->Rows()[10];
        QWidget* next = pane->Rows()[11];
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), next);
        afterSeek.clear();
        QTest::keyClick(next, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!afterSeek.isEmpty(), 30000);
        QVERIFY2(afterSeek.first() == 4 || afterSeek.first() == 5,
                 qPrintable(QString::number(afterSeek.first())));

        // The back button returns to the course.
        pane->BackButton()->click();
        QVERIFY(!pane->isVisible());
        QVERIFY(win.Side()->Course()->isVisible());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A caption file that cannot be read shows no captions, says so once in the transcript,
    // and the item plays on.
    void badFileSaysSoAndPlaysOn() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        STranscript* pane = win.Side()->Transcript();
        root.Course().Select(1);
        QTRY_COMPARE_WITH_TIMEOUT(root.Window().Captions()->Track().state(),
                                  CaptionTrack::State::Bad, 30000);
        QVERIFY(pane->Message());
        QCOMPARE(pane->Message()->text(), STranscript::tr("Captions Unreadable."));
        QVERIFY(pane->Rows().isEmpty());
        const int from = root.Session().Second();
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= from + 2, 30000);
        QVERIFY(root.Session().Playing());
        QVERIFY(!win.Main()->Caption()->isVisible());
        // Said once: the message is the pane's only line, still the same one.
        const QLabel* message = pane->Message();
        QCOMPARE(pane->Content()->findChildren<QLabel*>().size(), 1);
        QCOMPARE(pane->Message(), message);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A long transcript is built a batch at a time while the item plays: the window goes on
    // answering, and the highlight finds its row once it is built.
    void longTranscriptIsBuiltInBatches() {
        CaptionChoice::SetLanguage(QStringLiteral("de"));
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        STranscript* pane = win.Side()->Transcript();
        int atReady = -1;
        connect(&win.Captions()->Track(), &CaptionTrack::StateChanged, this,
                [&](CaptionTrack::State state) {
                    if (state == CaptionTrack::State::Ready) atReady = pane->Rows().size();
                });
        root.Course().Select(3);
        QTRY_VERIFY_WITH_TIMEOUT(atReady >= 0, 30000);
        QCOMPARE(win.Captions()->Track().Cues().size(), kLongCues);
        QCOMPARE(atReady, STranscript::kBatch);
        QTRY_VERIFY_WITH_TIMEOUT(pane->Complete(), 120000);
        QCOMPARE(pane->Rows().size(), kLongCues);
        QTRY_VERIFY_WITH_TIMEOUT(pane->Current() > STranscript::kBatch, 30000);
        QVERIFY(pane->Rows()[pane->Current()]->IsCurrent());
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A sound item has no pictures: its captions follow the engine's whole seconds and run
    // on between them, and stay where the sound stopped while it is paused.
    void soundItemFollowsTheSound() {
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        LCaption* line = win.Main()->Caption();
        QStringList wrong;
        QSet<QString> halves;
        connect(&root.Session(), &PlaySession::Position, this, [&](int second) {
            if (win.Captions()->Track().state() != CaptionTrack::State::Ready) return;
            if (line->Cue() != QStringLiteral("Second %1").arg(second))
                wrong << QStringLiteral("at %1 s: \"%2\"").arg(second).arg(line->Cue());
        });
        connect(&win.Captions()->Track(), &CaptionTrack::CueChanged, this, [&] {
            if (line->Cue().startsWith(QStringLiteral("Half"))) halves << line->Cue();
        });
        root.Course().Select(2);
        // Between the engine's seconds the second half of each shows too.
        QTRY_VERIFY_WITH_TIMEOUT(halves.size() >= 2, 30000);
        win.Play(0);
        QTRY_VERIFY_WITH_TIMEOUT(!root.Session().Playing(), 10000);
        root.Session().Seek(5);
        QTRY_COMPARE_WITH_TIMEOUT(line->Cue(), QStringLiteral("Second 5"), 30000);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        root.Course().Stop(PlaySession::Why::Close);
    }

    // Pictures to look at, with ORV_SHOT_DIR: a caption over the video, and the transcript
    // with the current cue, in each language's interface.
    void looks_data() { LanguageShot::AddRows(); }
    void looks() {
        if (LanguageShot::Folder().isEmpty()) QSKIP("ORV_SHOT_DIR not set");
        Start::SetupApplication(*qApp);
        QFETCH(QString, language);
        const LanguageShot shot(language);
        QVERIFY(shot.Loaded());
        const bool english = language == QLatin1String("English");
        config_->ltr = english;
        CaptionChoice::SetLanguage(english ? QStringLiteral("en") : QStringLiteral("fa"));
        Root root;
        Win& win = root.Window();
        QVERIFY(Open(root));
        root.Course().Select(3);
        QTRY_VERIFY_WITH_TIMEOUT(win.Main()->Caption()->isVisible(), 30000);
        win.Play(0);
        QTRY_VERIFY_WITH_TIMEOUT(!root.Session().Playing(), 10000);
        root.Session().Seek(4);
        QTRY_VERIFY_WITH_TIMEOUT(root.Session().Second() >= 3 &&
                                     win.Main()->Caption()->isVisible() &&
                                     win.Side()->Transcript()->Current() >= 6,
                                 30000);
        win.Main()->Activity(true);
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("caption-over-video"))));
        win.Main()->Foot()->Captions()->TranscriptAction()->trigger();
        QVERIFY(win.grab().save(shot.Path(QStringLiteral("transcript"))));
        root.Course().Stop(PlaySession::Why::Close);
        config_->ltr = true;
    }

private:
    static bool WriteCaption(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(CaptionFolder());
        QFile f(CaptionFolder() + QLatin1Char('/') + name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    static QString CaptionFolder() { return Rig::Folder() + QStringLiteral("/data"); }

    bool Open(Root& root) {
        Win& win = root.Window();
        if (!QTest::qWaitForWindowExposed(&win)) return false;
        root.Course().Open(lid_, cid_);
        return Rig::WaitFor(
            [&] {
                return root.Course().state() == OpenCourse::State::Open &&
                       win.Side()->Course()->isVisible() &&
                       win.Side()->Course()->Rows().size() == 4 && win.Side()->isEnabled();
            },
            30000);
    }

    std::unique_ptr<Config> config_;
    const QByteArray lid_ = QByteArray(12, '\x61');
    const QByteArray cid_ = QByteArray(12, '\x62');
    MediaItem lesson_;
    MediaItem broken_;
    MediaItem talk_;
    MediaItem colour_;
};

QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
