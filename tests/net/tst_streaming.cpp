// Whole plays of streamed items: the Decoder opens a cache file that the Downloader fills
// from the reference download server while the sound goes to a PulseAudio null sink.
#include "DlServer.h"
#include "Rig.h"
#include "app/Config.h"
#include "library/PlaySetup.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"
#include "media/Decoder.h"
#include "media/Downloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const QByteArray kLid = QByteArray::fromHex("1112131415161718191a1b1c");
const QByteArray kDigest = QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
const QByteArray kCid = QByteArray::fromHex("d0d1d2d3d4d5d6d7d8d9dadb");

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether some descriptor of this process has the file open.
bool OpenHere(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString link = QFile::symLinkTarget(fds.filePath(fd));
        if (link == target || link == target + QStringLiteral(" (deleted)")) return true;
    }
    return false;
}
} // namespace

class tst_streaming final : public QObject {
    Q_OBJECT

    QString store_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<DlServer> server_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<Events> events_;
    std::atomic<int> pictures_{0};
    MediaItem video_; // 20 s, about 4 MiB: more than the read-ahead
    MediaItem short_; // 4 s

    QString CachePath(const MediaItem& item) const {
        return store_ + "/" + CacheName::File(item.id, false);
    }

    // Ends when the item played to its end or the play reported an error.
    bool Ended(int ms) {
        return Rig::WaitFor(
            [&] { return events_->HasPlaying(-2, false) || !events_->errors.isEmpty(); }, ms);
    }

private Q_SLOTS:
    void initTestCase() {
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        config_->pcache = 1;
        video_ =
            Rig::Make(1, {"-f",      "lavfi",     "-i",   "testsrc2=size=640x360:rate=25",
                          "-f",      "lavfi",     "-i",   "sine=frequency=1000:sample_rate=48000",
                          "-t",      "20",        "-c:v", "libx264",
                          "-preset", "ultrafast", "-b:v", "1600k",
                          "-c:a",    "aac",       "-b:a", "96k"},
                      false);
        QVERIFY(video_.size[0] > 2 * 1048576);
        short_ = Rig::Make(2,
                           {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi",
                            "-i", "sine=frequency=500:sample_rate=48000", "-t", "4", "-c:v",
                            "libx264", "-preset", "ultrafast", "-c:a", "aac", "-b:a", "96k"},
                           false);
        QVERIFY(short_.size[0] > 0);
        video_.hosts[0] = 0b1;
        short_.hosts[0] = 0b10110;

        store_ = qEnvironmentVariable("ORV_TEST_TMP") + "/store";
        QVERIFY(QDir().mkpath(store_));
        server_ = std::make_unique<DlServer>(Rig::Folder());
        QVERIFY2(server_->Start(), "the download server did not start (run under --net)");
    }

    void init() {
        server_->Script(QJsonObject());
        server_->ClearLog();
        decoder_ = std::make_unique<Decoder>();
        decoder_->SetCourse(store_, Downloader::Base(kLid, kDigest, kCid));
        events_ = std::make_unique<Events>(*decoder_);
        pictures_ = 0;
        connect(
            &decoder_->Pictures(), &PictureBox::Posted, this, [this] { ++pictures_; },
            Qt::DirectConnection);
    }

    void cleanup() {
        events_.reset();
        decoder_.reset();
    }

    void cleanupTestCase() { server_.reset(); }

    // The item starts while most of it is still on its way from a server that sends at
    // twice its bitrate, plays to its end, and leaves the server's file on disk.
    void throttledPlay() {
        const QString path = CachePath(video_);
        QFile::remove(path);
        const QByteArray source = Read(Rig::PathOf(video_));
        const double bytesPerSecond = 2.0 * source.size() / 20;
        server_->Script(QJsonObject{{"always", QJsonObject{{"rate", bytesPerSecond}}}});
        decoder_->Play(video_, PlaySetup::Read(video_));
        QVERIFY(Rig::WaitFor([&] { return !events_->started.isEmpty(); }, 60000));
        const qint64 atStart = QFileInfo(path).size();
        QVERIFY2(atStart < source.size() / 2, qPrintable(QString::number(atStart)));
        // The loading overlay followed the read-ahead as it arrived, and was told it ended.
        const QList<double> loading = events_->loading;
        QVERIFY(
            std::any_of(loading.begin(), loading.end(), [](double f) { return f > 0 && f < 1; }));
        QVERIFY(
            std::all_of(loading.begin(), loading.end(), [](double f) { return f >= 0 && f <= 1; }));
        QVERIFY(loading.contains(1.0));
        QVERIFY(Rig::WaitFor([&] { return pictures_ > 0; }, 30000));
        QVERIFY(Ended(120000));
        QVERIFY(events_->errors.isEmpty());
        QVERIFY(pictures_ > 400);
        QVERIFY(events_->HasPlaying(19, false));
        // Downloaded seconds grew while it played, and reached the end.
        QVERIFY(events_->downloading.size() > 3);
        QVERIFY(std::is_sorted(events_->downloading.begin(), events_->downloading.end()));
        QCOMPARE(events_->downloading.last(), 20);
        QVERIFY(Read(path) == source);
        // Every request went to the item's host by its name, and resumed where the file ended.
        const QList<DlServer::Request> r = server_->Requests();
        QVERIFY(!r.isEmpty());
        QCOMPARE(r[0].rawQuery, "bytes=0&r=0&f=3&v=33");
        for (const DlServer::Request& q : r)
            QVERIFY(q.host == 0 || q.host == 1);
    }

    // With vlow on, an item that has a low-complexity variant plays that file: it alone is
    // fetched, from its own hosts and to its own size, and the main file is never made.
    void lowVariant() {
        // The variant: the same 4 s at a quarter of the picture, served under the L name.
        MediaItem item =
            Rig::Make(3,
                      {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                       "sine=frequency=500:sample_rate=48000", "-t", "4", "-c:v", "libx264",
                       "-preset", "ultrafast", "-c:a", "aac", "-b:a", "64k"},
                      false);
        const QString low = Rig::Folder() + "/" + CacheName::File(item.id, true);
        QFile::remove(low);
        QVERIFY(QFile::rename(Rig::PathOf(item), low));
        item.size[1] = item.size[0];
        item.size[0] = short_.size[0]; // the main file is not on the server at all
        QVERIFY(item.size[1] > 0 && item.size[1] < item.size[0]);
        item.hosts[0] = 0b1;
        item.hosts[1] = 0b11000; // hosts 3 and 4: servers 6 to 9
        const QString mainPath = store_ + "/" + CacheName::File(item.id, false);
        const QString lowPath = store_ + "/" + CacheName::File(item.id, true);
        QFile::remove(mainPath);
        QFile::remove(lowPath);
        config_->vlow = true;
        decoder_->Play(item, PlaySetup::Read(item));
        const bool ended = Ended(60000);
        config_->vlow = false;
        QVERIFY(ended);
        QVERIFY(events_->errors.isEmpty());
        QVERIFY(events_->HasPlaying(3, false));
        QVERIFY(Read(lowPath) == Read(low));
        QVERIFY(!QFileInfo::exists(mainPath));
        const QList<DlServer::Request> r = server_->Requests();
        QVERIFY(!r.isEmpty());
        for (const DlServer::Request& q : r) {
            QVERIFY2(q.host >= 6 && q.host <= 9, qPrintable(QString::number(q.host)));
            QVERIFY2(q.path.endsWith(CacheName::File(item.id, true)), qPrintable(q.path));
        }
    }

    // Random fault schedules: every play ends either at the end of the item or with the
    // catalogue's code for a file no host will give, and the cache file is never anything
    // but the start of the server's file.
    void randomFaults() {
        const quint32 seed = 33;
        QRandomGenerator gen(seed);
        const QString path = CachePath(short_);
        const QByteArray source = Read(Rig::PathOf(short_));
        int whole = 0, refused = 0;
        for (int run = 0; run < 8; ++run) {
            QJsonArray faults;
            const int count = int(gen.bounded(8));
            for (int i = 0; i < count; ++i) {
                const int at = int(gen.bounded(source.size()));
                switch (gen.bounded(6)) {
                case 0:
                    faults.append(QJsonObject{{"reset_after", at}});
                    break;
                case 1:
                    faults.append(QJsonObject{{"stall", 1.5}, {"after", at}});
                    break;
                case 2:
                    faults.append(QJsonObject{{"status", 500}});
                    break;
                case 3:
                    faults.append(QJsonObject{{"status", 302}});
                    break;
                case 4:
                    faults.append(QJsonObject{{"rate", 200000}, {"close_after", at}});
                    break;
                default:
                    faults.append(QJsonObject{{"status", 404}});
                    break;
                }
            }
            server_->Script(QJsonObject{{"queue", faults}});
            QFile::remove(path);
            QFile partial(path);
            QVERIFY(partial.open(QIODevice::WriteOnly));
            partial.write(source.left(int(gen.bounded(source.size()))));
            partial.close();
            events_->Clear();
            decoder_->SetRate(2.0);
            decoder_->Play(short_, PlaySetup::Read(short_));
            QVERIFY2(Ended(120000), qPrintable(QStringLiteral("run %1").arg(run)));
            decoder_->Stop(false);
            QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 30000));
            const QByteArray disk = Read(path);
            QVERIFY2(source.startsWith(disk), qPrintable(QStringLiteral("run %1").arg(run)));
            if (events_->errors.isEmpty()) {
                QVERIFY(disk == source);
                ++whole;
            } else {
                QCOMPARE(events_->errors.size(), 1);
                QCOMPARE(events_->errors[0][0], 580);
                ++refused;
            }
        }
        qInfo("seed %u: %d played through, %d out of hosts", seed, whole, refused);
        QVERIFY(whole > 0);
    }

    // While the only host keeps failing, the loading overlay's text becomes the retry
    // notice; once the host answers the item opens.
    void retryNoticeWhileLoading() {
        const QString path = CachePath(short_);
        QFile::remove(path);
        MediaItem one = short_;
        one.hosts[0] = 0b1;
        QStringList texts;
        connect(decoder_.get(), &Decoder::Loading, this,
                [&](double, const QString& text) { texts.append(text); });
        server_->Script(QJsonObject{{"always", QJsonObject{{"status", 404}}}});
        decoder_->Play(one, PlaySetup::Read(one));
        QVERIFY(Rig::WaitFor([&] { return !texts.isEmpty() && !texts.last().isEmpty(); }, 60000));
        // One host: the notice comes with the 10th failed request (a = 9).
        const QList<DlServer::Request> r = server_->Requests();
        QCOMPARE(r.size(), 10);
        QCOMPARE(texts.last(), QStringLiteral("Error 203 while downloading from http://%1%2?%3")
                                   .arg(r[9].hostname, r[9].path, r[9].rawQuery));
        server_->Script(QJsonObject());
        QVERIFY(Rig::WaitFor([&] { return !events_->started.isEmpty(); }, 60000));
        QVERIFY(events_->errors.isEmpty());
    }

    // Stopped while the file is still arriving: on Closed nothing of the play holds the
    // file any more, so it can be deleted there, and nothing writes it again afterwards.
    void deleteOnClosed() {
        const QString path = CachePath(video_);
        QFile::remove(path);
        const QByteArray source = Read(Rig::PathOf(video_));
        server_->Script(QJsonObject{{"always", QJsonObject{{"rate", 2.0 * source.size() / 20}}}});
        QVERIFY(!decoder_->Stop(false)); // nothing plays yet: nothing to wait for
        decoder_->Play(video_, PlaySetup::Read(video_));
        QVERIFY(Rig::WaitFor([&] { return pictures_ > 0; }, 60000));
        QVERIFY(OpenHere(path));
        bool openAtClosed = true, removed = false;
        QStringList closed;
        connect(decoder_.get(), &Decoder::Closed, this, [&](const QString& p) {
            closed.append(p);
            openAtClosed = OpenHere(path);
            removed = QFile::remove(p);
        });
        QVERIFY(decoder_->Stop(false));
        QVERIFY(Rig::WaitFor([&] { return !closed.isEmpty(); }, 30000));
        QCOMPARE(closed, QStringList{path});
        QVERIFY(!openAtClosed);
        QVERIFY(removed);
        QVERIFY(!CacheFiles::Claimed(path));
        QTest::qWait(1000);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(closed.size(), 1);
        QVERIFY(events_->errors.isEmpty());
    }

    // Another writer (the download worker) holds the item's file: the play neither opens
    // it nor asks a server for it until the other lets go, then streams it as usual; and
    // while the play holds it, the other writer cannot claim it.
    void secondWriterWaits() {
        const QString path = CachePath(short_);
        QFile::remove(path);
        const int worker = 0; // stands for the download worker
        QVERIFY(CacheFiles::Claim(path, &worker));
        decoder_->Play(short_, PlaySetup::Read(short_));
        QVERIFY(Rig::WaitFor([&] { return !events_->loading.isEmpty(); }, 30000));
        QTest::qWait(1500);
        QVERIFY(events_->started.isEmpty());
        QVERIFY(server_->Requests().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        CacheFiles::Release(path, &worker);
        QVERIFY(Ended(120000));
        QVERIFY(events_->errors.isEmpty());
        QVERIFY(Read(path) == Read(Rig::PathOf(short_)));
        // Ended, it waits paused at its start with the file open.
        QVERIFY(!CacheFiles::Claim(path, &worker));
        QVERIFY(!CacheFiles::WaitFree(path, 200));
        QSignalSpy closed(decoder_.get(), &Decoder::Closed);
        QVERIFY(decoder_->Stop(false));
        QVERIFY(closed.wait(30000));
        QVERIFY(CacheFiles::Claim(path, &worker));
        CacheFiles::Release(path, &worker);
    }

    // One of two hosts is busy (503, come back in half a minute) while the other sends the
    // item at twice its bitrate and cuts its first answer: the play goes on from the other
    // host, to the end, without a word of error, and the file is the server's.
    void busyHostPlayGoesOn() {
        const QString path = CachePath(short_);
        QFile::remove(path);
        const QByteArray source = Read(Rig::PathOf(short_));
        MediaItem two = short_;
        two.hosts[0] = 0b11;
        const double rate = 2.0 * source.size() / 4;
        const QJsonObject busy{{"always", QJsonObject{{"status", 503}, {"retry_after", "30"}}}};
        const QJsonObject slow{{"rate", rate}};
        QJsonObject cut = slow;
        cut.insert("close_after", source.size() / 3);
        const QJsonObject other{{"queue", QJsonArray{cut}}, {"always", slow}};
        server_->Script(QJsonObject{
            {"hosts", QJsonObject{{"0", busy}, {"1", busy}, {"2", other}, {"3", other}}}});
        decoder_->Play(two, PlaySetup::Read(two));
        QVERIFY(Ended(25000));
        QVERIFY(events_->errors.isEmpty());
        QVERIFY(events_->HasPlaying(3, false));
        QVERIFY(Read(path) == source);
        const QList<DlServer::Request> r = server_->Requests();
        int busyAsked = 0;
        for (const DlServer::Request& q : r)
            if (q.host < 2) {
                ++busyAsked;
                QCOMPARE(q.status, 503);
            }
        QCOMPARE(busyAsked, 1);
    }

    // The only host answers with a status above 500 that is no passing failure: the play
    // ends with that code.
    void serverError() {
        const QString path = CachePath(short_);
        QFile::remove(path);
        server_->Script(QJsonObject{{"always", QJsonObject{{"status", 505}}}});
        decoder_->Play(short_, PlaySetup::Read(short_));
        QVERIFY(Rig::WaitFor([&] { return !events_->errors.isEmpty(); }, 30000));
        QCOMPARE(events_->errors[0][0], 505);
        QVERIFY(events_->started.isEmpty());
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 30000));
    }
};

QTEST_GUILESS_MAIN(tst_streaming)
#include "tst_streaming.moc"
