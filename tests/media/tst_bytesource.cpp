// The byte source over a cache file that a fetcher is still filling, and cache file names.
#include "FetchDouble.h"
#include "PlayDouble.h"
#include "VelqBuilder.h"
#include "media/ByteSource.h"
#include "media/CacheName.h"
#include "media/EX.h"
#include "media/Velq.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avio.h>
}

namespace {
constexpr int kH = 184; // variant 3
constexpr qint64 KiB = 1024;

// The i / 251 term keeps the sequence from repeating every 256 bytes, so a read from a wrong
// offset does not match by accident of alignment. Byte 0 is then overwritten with the variant, 3,
// which goes with the 184-byte header block.
QByteArray Pattern(qint64 size) {
    QByteArray b(int(size), '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((i * 131 + i / 251) & 0xff);
    b[0] = 3;
    return b;
}

// A cache file in a private folder, shared by the byte source and the fetcher double.
struct Rig {
    // The order of the members matters: file takes its path from dir, and source is built on file,
    // fetch and play. Destruction runs in reverse, so source goes first and the fetcher thread is
    // joined before file is destroyed.
    QTemporaryDir dir;
    QFile file{dir.filePath("item.velq")};
    QByteArray full;
    std::unique_ptr<FetchDouble> fetch;
    PlayDouble play;
    std::unique_ptr<ByteSource> source;

    // present counts from the start of the cache file, header block included, while the source is
    // given the container's length without that block.
    Rig(const QByteArray& complete, qint64 present, qint64 readAhead) : full(complete) {
        file.open(QIODevice::ReadWrite);
        fetch = std::make_unique<FetchDouble>(file, full, present);
        source = std::make_unique<ByteSource>(file, *fetch, play, kH, full.size() - kH, readAhead);
    }
};

// Hands the exception back as a value so that a test can compare its fields. Code -1 means that
// nothing was raised, which makes a missing exception fail the comparison.
template <typename F> EX Raised(F f) {
    try {
        f();
    } catch (const EX& ex) {
        return ex;
    }
    return EX{-1, -1, QStringLiteral("nothing raised")};
}
} // namespace

// Apart from cacheNames and headerLength, the tests build a Rig or let the data function vary one.
// The bytes present, the read-ahead and the callback in play decide whether a read waits and how
// the wait ends.
class TestByteSource final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cacheNames_data();
    void cacheNames();
    void headerLength_data();
    void headerLength();
    void readsWithoutWaitingWhenAhead();
    void waitsForReadAhead();
    void waitsForDeficit();
    void openingKeepsTheReadAhead();
    void waitEnds_data();
    void waitEnds();
    void stoppingAtCallbacks();
    void sizeAndSeek();
    void endOfFile();
    void wholeFileNeverWaits_data();
    void wholeFileNeverWaits();
    void readFailure();
    void shortReadRetriesSameRow();
    void openEndsWhileWaiting_data();
    void openEndsWhileWaiting();
};

void TestByteSource::cacheNames_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("low");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("file");
    const QByteArray id = QByteArray::fromHex("5f0e3a9c2b7d41e8a6c09d13");
    QTest::newRow("main") << id << false << "5f0e3a9c2b7d41e8a6c09d13"
                          << "5f0e3a9c2b7d41e8a6c09d13.velq";
    QTest::newRow("low complexity") << id << true << "5f0e3a9c2b7d41e8a6c09d13L"
                                    << "5f0e3a9c2b7d41e8a6c09d13L.velq";
    // An id is raw bytes, so a zero byte must neither end the name early nor lose one of its two
    // digits.
    QTest::newRow("zeros and high bytes")
        << QByteArray::fromHex("00ff00ff00ff00ff00ff0a0B") << false << "00ff00ff00ff00ff00ff0a0b"
        << "00ff00ff00ff00ff00ff0a0b.velq";
}

void TestByteSource::cacheNames() {
    QFETCH(QByteArray, id);
    QFETCH(bool, low);
    QFETCH(QString, base);
    QFETCH(QString, file);
    QCOMPARE(CacheName::Base(id, low), base);
    QCOMPARE(CacheName::File(id, low), file);
}

void TestByteSource::headerLength_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("length");
    // Even variants have two bytes more than odd ones, as in VelqBuilder::CacheFile; a variant
    // outside 0 to 3 has no length and gives -1.
    QTest::newRow("0") << 0 << 186;
    QTest::newRow("1") << 1 << 184;
    QTest::newRow("2") << 2 << 186;
    QTest::newRow("3") << 3 << 184;
    QTest::newRow("4") << 4 << -1;
    QTest::newRow("-1") << -1 << -1;
}

void TestByteSource::headerLength() {
    QFETCH(int, variant);
    QFETCH(int, length);
    QCOMPARE(CacheName::HeaderLength(variant), length);
}

void TestByteSource::readsWithoutWaitingWhenAhead() {
    const QByteArray full = Pattern(kH + 400 * KiB);
    // The file is incomplete, but 390 KiB of the container are there, which covers a read ending
    // at 5096 plus the 256 KiB of read-ahead.
    Rig rig(full, full.size() - 10 * KiB, 256 * KiB);
    QByteArray buf(4096, '\0');
    rig.source->Seek(1000, SEEK_SET);
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size()), 4096);
    QCOMPARE(buf, full.mid(kH + 1000, 4096));
    QCOMPARE(rig.source->Position(), qint64(5096));
    QVERIFY(rig.play.Reports().isEmpty());
}

void TestByteSource::waitsForReadAhead() {
    const QByteArray full = Pattern(kH + 600 * KiB);
    const qint64 start = kH + 10 * KiB;
    Rig rig(full, start, 256 * KiB);
    const QString notice = QStringLiteral("Error 5 while downloading from http://dl0.test/x");
    rig.fetch->SetStatusText(notice);
    rig.play.framesLeft = 3; // what is decoded plays out before the wait starts
    // At 8 KiB per tick the 256 KiB of read-ahead take 32 ticks, about 640 ms, which leaves time
    // for the several reports checked below.
    rig.fetch->Feed(8 * KiB, 20);

    QByteArray buf(ByteSource::kBufferSize, '\0');
    const int got = rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size());
    QCOMPARE(got, ByteSource::kBufferSize);
    QCOMPARE(buf, full.mid(kH, got));
    // Zero shows that the source kept asking PlayerHasFrames until the three frames were used up;
    // the next check shows that no report came before that.
    QCOMPARE(rig.play.framesLeft.load(), 0);
    QCOMPARE(rig.play.ReportsBeforeDrain(), 0);
    // It waited for the read-ahead beyond what was there when the wait began.
    QVERIFY(rig.fetch->Present() >= start + 256 * KiB);

    const QVector<PlayDouble::Report> reports = rig.play.Reports();
    QVERIFY2(reports.size() >= 4, qPrintable(QString::number(reports.size())));
    // The loop leaves out the last report, which closes the wait with 1.0 and an empty text and is
    // checked on its own.
    for (int i = 0; i + 1 < reports.size(); ++i) {
        QVERIFY(reports[i].fraction >= 0.0 && reports[i].fraction < 1.0);
        QCOMPARE(reports[i].text, notice);
        if (i > 0) QVERIFY(reports[i].fraction >= reports[i - 1].fraction);
    }
    // The loop would accept a fraction that stays flat, so this asks for real progress between the
    // first report and the last one before the close.
    QVERIFY(reports[reports.size() - 2].fraction > reports[0].fraction);
    QCOMPARE(reports.last().fraction, 1.0);
    QCOMPARE(reports.last().text, QString());
}

void TestByteSource::waitsForDeficit() {
    // Reading far beyond the file's end waits for the gap plus the read-ahead.
    const QByteArray full = Pattern(kH + 700 * KiB);
    Rig rig(full, kH + 20 * KiB, 64 * KiB);
    rig.fetch->Feed(32 * KiB, 10);
    rig.source->Seek(500 * KiB, SEEK_SET);
    QByteArray buf(1000, '\0');
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size()), 1000);
    QCOMPARE(buf, full.mid(kH + 500 * KiB, 1000));
    // The read position, 500 KiB, plus 64 KiB of read-ahead. Only 20 KiB of the container were
    // there at first, so the wait had to cover the 480 KiB gap as well.
    QVERIFY(rig.fetch->Present() >= 564 * KiB);
    QCOMPARE(rig.play.Reports().last().fraction, 1.0);
}

void TestByteSource::openingKeepsTheReadAhead() {
    // The container opens from what is on disk; the read-ahead the first read would have
    // waited for is waited out afterwards, counted from the bytes there at that read.
    const QByteArray full = Pattern(kH + 600 * KiB);
    const qint64 start = kH + 10 * KiB;
    Rig rig(full, start, 256 * KiB);
    rig.fetch->Feed(8 * KiB, 20);
    rig.source->SetOpening(true);
    QByteArray buf(ByteSource::kBufferSize, '\0');
    const int got = rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size());
    // The fetcher runs in parallel, so the count is not fixed: 10 KiB were there at the start, and
    // the bound leaves room for 50 KiB, about six ticks, to arrive before the read.
    QVERIFY2(got > 0 && got <= 60 * KiB, qPrintable(QString::number(got)));
    QCOMPARE(buf.left(got), full.mid(kH, got));
    QVERIFY(rig.play.Reports().isEmpty());

    rig.source->SetOpening(false);
    rig.source->WaitForReadAhead();
    QVERIFY2(rig.fetch->Present() >= start + 256 * KiB,
             qPrintable(QString::number(rig.fetch->Present())));
    const int reports = rig.play.Reports().size();
    QVERIFY(reports >= 2);
    QCOMPARE(rig.play.Reports().last().fraction, 1.0);
    // Waited out once: the next packet's read goes on from where the open left off.
    rig.source->WaitForReadAhead();
    // An unchanged number of reports shows that the second call returned without starting another
    // wait.
    QCOMPARE(rig.play.Reports().size(), reports);
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), 1000), 1000);
    QCOMPARE(buf.left(1000), full.mid(kH + got, 1000));
}

void TestByteSource::waitEnds_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code"); // -1: try-again returned
    QTest::newRow("seek pending") << "seek" << -1;
    QTest::newRow("stopping") << "stop" << 0;
    // The number in the event text is handed to SetError, and the raised EX must carry the same
    // one as its code.
    QTest::newRow("no hosts left") << "error 580" << 580;
    QTest::newRow("server status") << "error 505" << 505;
}

void TestByteSource::waitEnds() {
    QFETCH(QString, event);
    QFETCH(int, code);
    const QByteArray full = Pattern(kH + 300 * KiB);
    Rig rig(full, kH + 1000, 64 * KiB); // the fetcher adds nothing
    // The event happens while the wait is under way, after its second report.
    rig.play.onReport = [&](const PlayDouble::Report&) {
        // The callback runs inside Read, so the event falls at a known point of the wait, with no
        // sleeping or second thread. A report is stored before the callback is called, so the
        // second one already counts here.
        if (rig.play.Reports().size() < 2) return;
        if (event == QLatin1String("seek"))
            rig.play.seekPending = true;
        else if (event == QLatin1String("stop"))
            rig.play.stopping = true;
        else
            rig.fetch->SetError(event.mid(6).toInt());
    };
    // The 100 bytes asked for are on disk, yet the read has to wait: the 1000 bytes present fall
    // short of the 64 KiB of read-ahead.
    uint8_t buf[100];
    if (code < 0) {
        // A pending seek is no failure: Read returns try-again, closes the Loading display with
        // 1.0 and leaves the position where it was, so the same read can be repeated.
        QCOMPARE(rig.source->Read(buf, sizeof buf), AVERROR(EAGAIN));
        QCOMPARE(rig.play.Reports().last().fraction, 1.0);
        QCOMPARE(rig.source->Position(), qint64(0));
        return;
    }
    const EX ex = Raised([&] { rig.source->Read(buf, sizeof buf); });
    QCOMPARE(ex.code, code);
    QCOMPARE(ex.value, int(rig.file.error()));
    QVERIFY(rig.play.Reports().size() >= 2);
    // Unlike the seek case, a wait that ends by raising sends no closing 1.0.
    QVERIFY(rig.play.Reports().last().fraction < 1.0);
}

void TestByteSource::stoppingAtCallbacks() {
    const QByteArray full = Pattern(kH + 300 * KiB);
    Rig rig(full, full.size(), 64 * KiB);
    // The whole file is present, so no wait can be what notices the flag: Read and Seek must check
    // it themselves, even when Seek is only asked for the size. A stop is raised as code 0.
    rig.play.stopping = true;
    uint8_t buf[16];
    QCOMPARE(Raised([&] { rig.source->Read(buf, sizeof buf); }).code, 0);
    QCOMPARE(Raised([&] { rig.source->Seek(0, AVSEEK_SIZE); }).code, 0);
    QCOMPARE(Raised([&] { rig.source->Seek(10, SEEK_SET); }).code, 0);
    QCOMPARE(rig.source->Position(), qint64(0));
}

void TestByteSource::sizeAndSeek() {
    const QByteArray full = Pattern(kH + 300 * KiB);
    Rig rig(full, full.size(), 64 * KiB);
    // AVSEEK_SIZE asks for the length without moving; the answer leaves out the header block.
    QCOMPARE(rig.source->Seek(0, AVSEEK_SIZE), int64_t(300 * KiB));
    // A plain seek answers 0 and not the new offset, so the position is checked separately.
    QCOMPARE(rig.source->Seek(12345, SEEK_SET), int64_t(0));
    QCOMPARE(rig.source->Position(), qint64(12345));
    uint8_t b = 0;
    QCOMPARE(rig.source->Read(&b, 1), 1);
    QCOMPARE(char(b), full.at(kH + 12345));
}

void TestByteSource::endOfFile() {
    const QByteArray full = Pattern(kH + 1000);
    Rig rig(full, full.size(), 64 * KiB);
    QByteArray buf(4000, '\0');
    // With 4000 bytes asked for and 1000 left, the read comes back short; the end of file is
    // reported only by the next read, when nothing remains.
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size()), 1000);
    QCOMPARE(buf.left(1000), full.mid(kH));
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size()), AVERROR_EOF);
}

void TestByteSource::wholeFileNeverWaits_data() {
    QTest::addColumn<qint64>("size");  // of the container
    QTest::addColumn<qint64>("from");  // read position
    QTest::addColumn<int>("expected"); // bytes read, or the end of file
    QTest::newRow("small file, at its start") << 100 * KiB << qint64(0) << 4096;
    // Only 10 KiB follow, less than the 64 KiB of read-ahead, so a wait for the full amount could
    // not be met.
    QTest::newRow("10 KiB before the end") << 600 * KiB << 590 * KiB << 4096;
    QTest::newRow("last bytes") << 600 * KiB << 600 * KiB - 100 << 100;
    QTest::newRow("at the end") << 600 * KiB << 600 * KiB << int(AVERROR_EOF);
}

// Near the end of a file that is whole on disk there is nothing to wait for: the frames
// decoded so far are not played out first, and no Loading is reported.
void TestByteSource::wholeFileNeverWaits() {
    QFETCH(qint64, size);
    QFETCH(qint64, from);
    QFETCH(int, expected);
    const QByteArray full = Pattern(kH + size);
    Rig rig(full, full.size(), 64 * KiB);
    // These frames act as a tripwire: a wait would begin by asking PlayerHasFrames, and each such
    // question lowers the count, which must still be 3 at the end.
    rig.play.framesLeft = 3;
    rig.source->Seek(from, SEEK_SET);
    QByteArray buf(4096, '\0');
    QCOMPARE(rig.source->Read(reinterpret_cast<uint8_t*>(buf.data()), buf.size()), expected);
    // AVERROR_EOF is negative, so in the end-of-file row there are no bytes to compare.
    if (expected > 0) QCOMPARE(buf.left(expected), full.mid(kH + from, expected));
    QCOMPARE(rig.play.framesLeft.load(), 3);
    QVERIFY(rig.play.Reports().isEmpty());
}

void TestByteSource::readFailure() {
    const QByteArray full = Pattern(kH + 300 * KiB);
    Rig rig(full, full.size(), 64 * KiB);
    rig.file.close();
    // Write-only access makes the next read fail although the bytes are there. Append keeps the
    // content, since QFile would truncate the file with WriteOnly alone.
    rig.file.open(QIODevice::WriteOnly | QIODevice::Append);
    uint8_t buf[16];
    // The warning is also required: QTest fails the test when a message announced here does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::read.*"));
    QCOMPARE(Raised([&] { rig.source->Read(buf, sizeof buf); }).code, 12);
}

void TestByteSource::shortReadRetriesSameRow() {
    VelqBuilder b;
    b.Add(0, 10).Add(2, 20).Add(1, 600 * 1024).Add(0, 10);
    const QByteArray full = VelqBuilder::CacheFile(3, b.Container());
    // Rows 0 and 1 take 11 and 21 bytes in the file: payloads of 10 and 20 plus one flag byte
    // each.
    const qint64 row2 = kH + b.TableEnd() + 11 + 21;
    Rig rig(full, row2 + 1000, 64 * KiB);
    // Row 2 needs 600 KiB and gets 200, so reading it cannot finish until the limit is raised. The
    // limit is set before Feed so that the thread cannot append past it.
    rig.fetch->SetLimit(row2 + 200 * KiB); // the download stalls inside row 2
    rig.fetch->Feed(32 * KiB, 10);
    Velq reader(*rig.source);
    QCOMPARE(reader.Open(), 0);

    AVPacket* pkt = av_packet_alloc();
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(reader.ReadPacket(pkt), 0);
        av_packet_unref(pkt);
    }
    // The stalled wait ends with a seek request: try-again, and the row is kept.
    rig.play.onReport = [&](const PlayDouble::Report& r) {
        // A report below 1 means that a wait is under way; the closing 1.0 must not ask for a
        // seek.
        if (r.fraction < 1.0) rig.play.seekPending = true;
    };
    QCOMPARE(reader.ReadPacket(pkt), AVERROR(EAGAIN));
    QCOMPARE(reader.CurrentRow(), 2u);
    // No partial data stays in the packet, so it can be passed to the next try as it is.
    QCOMPARE(pkt->size, 0);

    rig.play.onReport = nullptr;
    // Both the callback and the flag have to be cleared, or the retry would end in try-again as
    // well.
    rig.play.seekPending = false;
    rig.fetch->SetLimit(full.size());
    QCOMPARE(reader.ReadPacket(pkt), 0);
    // The position counts from the start of the container and points at the sample's flag byte,
    // while the size below covers the payload alone.
    QCOMPARE(pkt->pos, int64_t(row2 - kH));
    QCOMPARE(pkt->size, 600 * 1024);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(pkt->data), pkt->size),
             VelqBuilder::Payload(2, 600 * 1024));
    av_packet_unref(pkt);
    QCOMPARE(reader.ReadPacket(pkt), 0);
    QCOMPARE(reader.ReadPacket(pkt), AVERROR_EOF);
    av_packet_free(&pkt);
}

void TestByteSource::openEndsWhileWaiting_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("code");
    QTest::newRow("stopping") << true << 0;
    QTest::newRow("fetcher error") << false << 580;
}

void TestByteSource::openEndsWhileWaiting() {
    QFETCH(bool, stop);
    QFETCH(int, code);
    // Only the first bytes of the table are on disk and the fetcher adds nothing.
    VelqBuilder b;
    // A sample of 101 bytes needs a one-byte size, so each row takes two bytes and the table 6000,
    // far more than the 200 bytes of the container on disk.
    for (int i = 0; i < 3000; ++i)
        b.Add(i % 3 ? 0 : 2, 100);
    const QByteArray full = VelqBuilder::CacheFile(3, b.Container());
    Rig rig(full, kH + 200, 64 * KiB);
    rig.play.onReport = [&](const PlayDouble::Report&) {
        // The file does not grow in this test, so the event set here is what ends the wait, at its
        // first report.
        if (stop)
            rig.play.stopping = true;
        else
            rig.fetch->SetError(code);
    };
    Velq reader(*rig.source);
    const EX ex = Raised([&] { reader.OpenOrRaise(); });
    QCOMPARE(ex.code, code);
    // An open that raises leaves no rows at all, not even those whose table entries were already
    // on disk.
    QCOMPARE(reader.RowCount(), 0u);
}

QTEST_GUILESS_MAIN(TestByteSource)
#include "tst_bytesource.moc"
