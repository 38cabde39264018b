#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/PlaySetup.h"
#include "media/Decoder.h"
#include "media/PictureBox.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QColor>
#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// The device's latency here. Windows' shared-mode audio holds about this much; the sound
// server's client library gives every stream of this process that much buffer, whatever
// the program asks for, as such a device does.
constexpr int kLatencyMs = 500;

// Black 320x180 pictures that show their own number (counting from 0) as nine white
// boxes: bit k < 8 at x = 40k + 4, y = 74, and bit 8 at x = 4, y = 130, each 32 x 32.
QString CountingFilter() {
    QString f = QStringLiteral("color=c=black:s=320x180:r=25");
    for (int k = 0; k < 9; ++k)
        f += QStringLiteral(",drawbox=x=%1:y=%2:w=32:h=32:color=white:t=fill:"
                            "enable='mod(floor(n/%3),2)'")
                 .arg(40 * (k % 8) + 4)
                 .arg(k < 8 ? 74 : 130)
                 .arg(1 << k);
    return f;
}

// The number a picture of the counting item shows (its timestamps are too coarse to tell).
int NumberOf(const AVFrame* f) {
    auto lit = [f](int x, int y) {
        const auto* row = reinterpret_cast<const quint32*>(f->data[0] + y * f->linesize[0]);
        return qGreen(row[x]) > 128;
    };
    int n = 0;
    for (int k = 0; k < 9; ++k)
        if (lit((40 * (k % 8) + 20) * f->width / 320, (k < 8 ? 90 : 146) * f->height / 180))
            n |= 1 << k;
    return n;
}

// Stretches of at least a millisecond in which both channels are exactly 0, between the
// first and the last sound: where the device ran dry. A decoded tone never holds still
// that long.
int Gaps(const QVector<float>& left, const QVector<float>& right) {
    int first = 0, last = left.size() - 1;
    while (first <= last && left[first] == 0 && right[first] == 0)
        ++first;
    while (last >= first && left[last] == 0 && right[last] == 0)
        --last;
    int gaps = 0, run = 0;
    for (int i = first; i <= last; ++i) {
        run = left[i] == 0 && right[i] == 0 ? run + 1 : 0;
        if (run == Recording::kRate / 1000) ++gaps;
    }
    return gaps;
}
} // namespace

// Items played through the real Decoder into a PulseAudio null sink whose streams hold half
// a second of sound: the sound plays without a break and the pictures keep coming.
class TestLongLatency : public QObject {
    Q_OBJECT

    std::unique_ptr<Config> config_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<Events> events_;
    MediaItem item_; // 320x180 counting pictures, 25 a second, with a 1 kHz tone, 16 s
    static constexpr int kSeconds = 16;
    static constexpr int kFps = 25;

private Q_SLOTS:
    void initTestCase() {
        // Before the first stream of the process: the client library reads it as each
        // stream connects.
        qputenv("PULSE_LATENCY_MSEC", QByteArray::number(kLatencyMs));
        QCoreApplication::setApplicationName("Orvantis");
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        config_->pcont = false;
        config_->vgpu = false;
        item_ = Rig::Make(1, Rig::Clip(kSeconds, CountingFilter()), false);
        QVERIFY(item_.size[0] > 0);
    }

    void init() {
        decoder_ = std::make_unique<Decoder>();
        decoder_->SetCourse(Rig::Folder(), QString());
        events_ = std::make_unique<Events>(*decoder_);
    }

    void cleanup() {
        decoder_->Stop(true);
        events_.reset();
        decoder_.reset();
    }

    // The premise: a stream that asks for the Player's 100 ms gets far more.
    void deviceHoldsHalfASecond() {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setCodec(QStringLiteral("audio/pcm"));
        QAudioOutput out(QAudioDeviceInfo::defaultOutputDevice(), format);
        out.setBufferSize(format.bytesForDuration(100000));
        QVERIFY(out.start());
        const qint64 us = format.durationForBytes(out.bufferSize());
        out.stop();
        QVERIFY2(us >= 400000, qPrintable(QString::number(us)));
    }

    // From its second 1 to its last second the item plays without the device running dry,
    // and at least 97 % of the pictures the rate keeps are handed to the view.
    void playsClean_data() {
        QTest::addColumn<double>("rate");
        QTest::newRow("1.0x") << 1.0;
        QTest::newRow("4.0x") << 4.0;
    }
    void playsClean() {
        QFETCH(double, rate);
        QSet<int> shown;
        quint64 seen = 0;
        PictureBox* box = &decoder_->Pictures();
        // As a view takes them: the newest picture, on the interface thread.
        connect(box, &PictureBox::Posted, this, [&] {
            if (AVFrame* f = box->Take(seen)) {
                shown.insert(NumberOf(f));
                av_frame_free(&f);
            }
        });
        Recording rec;
        QVERIFY(rec.Start("out.monitor", Rig::Folder() + "/latency.raw"));
        decoder_->SetViewSize(320, 180);
        decoder_->SetRate(rate);
        decoder_->Play(item_, PlaySetup::Read(item_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); },
                             int(kSeconds / rate * 1000) + 60000));
        // The device plays out what it holds: a fifth of a second of quiet follows it.
        const int fifth = Recording::kRate / 5;
        QVERIFY(Rig::WaitFor(
            [&] {
                const QVector<float> s = rec.Written(0);
                return s.size() >= fifth && Measure(s, s.size() - fifth).seconds == 0;
            },
            20000));
        QVERIFY(rec.Stop());
        QVERIFY(events_->errors.isEmpty());

        const QVector<float> left = rec.Channel(0), right = rec.Channel(1);
        const SoundStats st = Measure(left);
        QVERIFY2(qAbs(st.seconds - kSeconds / rate) < 0.3, qPrintable(QString::number(st.seconds)));
        const int gaps = Gaps(left, right);

        // The pictures the rate keeps (numbered from the open, as the video path counts),
        // from second 1 to the last second.
        int due = 0, painted = 0;
        for (int n = kFps; n < (kSeconds - 1) * kFps; ++n) {
            if (std::fmod(n + 1, rate) >= 1) continue;
            ++due;
            painted += shown.contains(n);
        }
        const double ratio = double(painted) / due;
        qInfo("%.1fx on a %d ms device: %d of %d pictures shown (%.3f), %d gaps in the sound", rate,
              kLatencyMs, painted, due, ratio, gaps);
        QCOMPARE(gaps, 0);
        QVERIFY2(ratio >= 0.97, qPrintable(QString::number(ratio)));
    }
};

QTEST_GUILESS_MAIN(TestLongLatency)
#include "tst_long_latency.moc"
