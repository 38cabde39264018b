// The repeat loop: its marks as a value, and with the real engine playing into a
// PulseAudio null sink, what the sink hears while a stretch is looped.
#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "media/Decoder.h"
#include "media/PlayRequests.h"
#include "session/PlaySession.h"
#include "session/RepeatLoop.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// The lesson's sound says where it is: 500 Hz before 4 s, 1000 Hz from 4 s, 1500 Hz from
// 6 s, 2000 Hz from 8 s. Key pictures only every 3 s (0, 3, 6, 9...), so a seek to 4 s
// that went by key pictures alone would start at 3 s and be heard at 500 Hz.
QStringList Lesson() {
    return {"-f",
            "lavfi",
            "-i",
            "testsrc=size=160x90:rate=25",
            "-f",
            "lavfi",
            "-i",
            "aevalsrc='sin(2*PI*t*if(lt(t,4),500,if(lt(t,6),1000,if(lt(t,8),1500,2000))))'"
            ":s=48000",
            "-t",
            "16",
            "-c:v",
            "libx264",
            "-bf",
            "0",
            "-g",
            "75",
            "-keyint_min",
            "75",
            "-sc_threshold",
            "0",
            "-pix_fmt",
            "yuv420p",
            "-c:a",
            "aac",
            "-shortest"};
}

// The tone of each tenth of a second that holds sound: 500, 1000, 1500 or 2000 (0 for
// anything else), with repeats folded into runs of (tone, tenths).
QList<QPair<int, int>> Runs(const QVector<float>& samples) {
    QList<QPair<int, int>> runs;
    const int window = Recording::kRate / 10;
    for (int from = 0; from + window <= samples.size(); from += window) {
        const SoundStats st = Measure(samples, from, from + window);
        if (st.seconds < 0.05) continue; // silence before the first sound
        int tone = 0;
        for (int f : {500, 1000, 1500, 2000})
            if (qAbs(st.frequency - f) < f * 0.1) tone = f;
        if (!runs.isEmpty() && runs.last().first == tone)
            ++runs.last().second;
        else
            runs.append({tone, 1});
    }
    // A tenth that straddles a change of tone holds two and reads as neither: it goes, and
    // the runs either side of it meet.
    QList<QPair<int, int>> joined;
    for (const auto& run : runs) {
        if (run.first == 0 && run.second == 1) continue;
        if (!joined.isEmpty() && joined.last().first == run.first)
            joined.last().second += run.second;
        else
            joined.append(run);
    }
    return joined;
}
} // namespace

class LoopTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        qRegisterMetaType<PlaySession::Why>();
        qRegisterMetaType<ShownItem>();
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        lesson_ = Rig::Make(71, Lesson(), false);
        other_ = Rig::Make(72, Rig::Clip(10), false);
        QVERIFY(lesson_.size[0] > 0 && other_.size[0] > 0);
    }

    void init() {
        decoder_ = std::make_unique<Decoder>();
        decoder_->SetCourse(Rig::Folder(), QString());
        session_ = std::make_unique<PlaySession>(decoder_.get(), nullptr);
    }
    void cleanup() {
        session_->Stop(PlaySession::Why::Close);
        session_.reset();
        decoder_.reset();
    }

    // The marks in turn: start, end, clear; an end before the start closes the stretch
    // between the two; a play goes back once past the end's whole second.
    void marks_data() {
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("jump");
        QTest::newRow("start only") << QList<int>{5} << 5 << -1 << 50 << -1;
        QTest::newRow("inside") << QList<int>{5, 9} << 5 << 9 << 9 << -1;
        QTest::newRow("past the end") << QList<int>{5, 9} << 5 << 9 << 10 << 5;
        QTest::newRow("end before start") << QList<int>{9, 5} << 5 << 9 << 10 << 5;
        QTest::newRow("one second") << QList<int>{7, 7} << 7 << 7 << 8 << 7;
        QTest::newRow("third clears") << QList<int>{5, 9, 9} << -1 << -1 << 10 << -1;
        QTest::newRow("fourth starts again") << QList<int>{5, 9, 9, 2} << 2 << -1 << 10 << -1;
    }
    void marks() {
        QFETCH(QList<int>, marks);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, at);
        QFETCH(int, jump);
        RepeatLoop loop;
        for (int second : marks)
            loop.Mark(second);
        QCOMPARE(loop.Start(), start);
        QCOMPARE(loop.End(), end);
        QCOMPARE(loop.JumpFrom(at), jump);
    }

    // A stretch of 4 s to 8 s is heard whole, again and again: from its very start (1000
    // Hz, not the 500 Hz before it) through 1500 Hz to its end, and nothing of what lies
    // past it (2000 Hz). The third mark clears the loop and the play goes on past it.
    void loopIsHeardAgain() {
        QSignalSpy changed(session_.get(), &PlaySession::LoopChanged);
        QSignalSpy playing(decoder_.get(), &Decoder::Playing);
        QVERIFY(session_->Play(lesson_, ShownItem{lesson_.id, "Lesson", 16, {}, false, {}}));
        QTRY_COMPARE_WITH_TIMEOUT(session_->state(), PlaySession::State::Playing, 30000);
        session_->SetPlaying(Playback::kPause);
        QVERIFY(Place(4));
        session_->MarkLoop();
        QVERIFY(Place(7));
        session_->MarkLoop();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last(), (QList<QVariant>{4, 7}));

        Recording rec;
        QVERIFY(rec.Start(QStringLiteral("out.monitor"), Rig::Folder() + "/loop.raw"));
        playing.clear();
        session_->SetPlaying(Playback::kResume);
        // Three times back at the start, then the stretch once more up to its second half.
        const auto backAtStart = [&] {
            int n = 0;
            for (const QList<QVariant>& report : playing)
                n += report[0].toInt() == 4 && report[1].toBool();
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(backAtStart() >= 3, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() == 6, 20000);
        session_->SetPlaying(Playback::kPause);
        QTest::qWait(500); // the sink's last 50 ms reach the monitor
        QVERIFY(rec.Stop());

        const QList<QPair<int, int>> runs = Runs(rec.Channel(0));
        QString heard;
        for (const auto& run : runs)
            heard += QStringLiteral("%1x%2 ").arg(run.first).arg(run.second);
        int whole = 0; // the stretch heard from its start to its end
        int wrong = 0; // tenths of sound from outside the stretch
        for (int i = 0; i < runs.size(); ++i) {
            if (runs[i].first == 500 || runs[i].first == 2000) wrong += runs[i].second;
            // Its first half whole; of the second, what was decoded ahead of the sound when
            // the play went past the end is dropped with the jump (a fifth of a second at
            // most), and the tenth that straddles each change is left out.
            if (i + 1 < runs.size() && runs[i].first == 1000 && runs[i].second >= 18 &&
                runs[i + 1].first == 1500 && runs[i + 1].second >= 15)
                ++whole;
        }
        QVERIFY2(whole >= 2, qPrintable(heard));
        QVERIFY2(wrong <= 1, qPrintable(heard)); // the sink may be 50 ms ahead of a jump

        // The third mark clears the stretch: the play runs on past 8 s.
        session_->MarkLoop();
        QCOMPARE(changed.last(), (QList<QVariant>{-1, -1}));
        QVERIFY(!session_->Loop().Marked());
        session_->SetPlaying(Playback::kResume);
        QTRY_VERIFY_WITH_TIMEOUT(session_->Second() >= 9, 30000);
    }

    // A stretch that ends with the item goes round too, and plays on from its start.
    void loopAtTheEnd() {
        QSignalSpy playing(decoder_.get(), &Decoder::Playing);
        QSignalSpy ended(session_.get(), &PlaySession::Ended);
        QVERIFY(session_->Play(lesson_, ShownItem{lesson_.id, "Lesson", 16, {}, false, {}}));
        QTRY_COMPARE_WITH_TIMEOUT(session_->state(), PlaySession::State::Playing, 30000);
        session_->SetPlaying(Playback::kPause);
        QVERIFY(Place(13));
        session_->MarkLoop();
        QVERIFY(Place(15));
        session_->MarkLoop();
        QVERIFY(session_->Loop().Closed());
        playing.clear();
        session_->SetPlaying(Playback::kResume);
        const auto backAtStart = [&] {
            int n = 0;
            for (const QList<QVariant>& report : playing)
                n += report[0].toInt() == 13 && report[1].toBool();
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(backAtStart() >= 2, 60000);
        QVERIFY(session_->Playing());
        QCOMPARE(ended.size(), 0);
    }

    // The loop belongs to its item: it ends when another plays.
    void loopEndsWithItsItem() {
        QSignalSpy changed(session_.get(), &PlaySession::LoopChanged);
        QVERIFY(session_->Play(lesson_, ShownItem{lesson_.id, "Lesson", 16, {}, false, {}}));
        QTRY_COMPARE_WITH_TIMEOUT(session_->state(), PlaySession::State::Playing, 30000);
        session_->SetPlaying(Playback::kPause);
        QVERIFY(Place(2));
        session_->MarkLoop();
        session_->MarkLoop();
        QVERIFY(session_->Loop().Closed());
        QVERIFY(session_->Play(other_, ShownItem{other_.id, "Other", 10, {}, false, {}}));
        QCOMPARE(changed.last(), (QList<QVariant>{-1, -1}));
        QVERIFY(!session_->Loop().Marked());
        // And marks made before the new item has said where it is are not taken.
        session_->MarkLoop();
        QVERIFY(!session_->Loop().Marked());
    }

private:
    // Seeks the paused play precisely to second and waits until it says it is there.
    bool Place(int second) {
        QSignalSpy playing(decoder_.get(), &Decoder::Playing);
        if (!Rig::WaitFor([&] { return decoder_->Seek(second, Playback::kPrecise); }, 20000))
            return false;
        return Rig::WaitFor([&] { return session_->Second() == second; }, 20000);
    }

    std::unique_ptr<Config> config_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<PlaySession> session_;
    MediaItem lesson_;
    MediaItem other_;
};

QTEST_GUILESS_MAIN(LoopTest)
#include "tst_loop.moc"
