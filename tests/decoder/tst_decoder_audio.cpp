#include "Rig.h"
#include "Sound.h"
#include "app/Config.h"
#include "app/Database.h"
#include "library/PlaySetup.h"
#include "media/AudioClip.h"
#include "media/AudioFormat.h"
#include "media/AudioGraph.h"
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/Decoder.h"
#include "media/FileFetcher.h"
#include "media/PictureBox.h"
#include "media/Player.h"
#include "media/Velq.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

// Items play through the real decoder into a PulseAudio null sink; what the sink's
// monitor hears is measured.
class TestDecoderAudio : public QObject {
    Q_OBJECT

    std::unique_ptr<Config> config_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<Events> events_;
    MediaItem tone_;  // 4 s, 1 kHz, stereo 48 kHz
    MediaItem video_; // 4 s of pictures with a 1 kHz tone
    MediaItem long_;  // 70 s, 1 kHz, mono 44.1 kHz
    Recording rec_;

    // ffmpeg's sine has amplitude 1/8; made stereo, each side carries it at -3 dB.
    static constexpr double kToneRms = 0.125 / 2;

    QString Tmp(const QString& name) { return Rig::Folder() + "/" + name; }

    static QAudioFormat Stereo16() {
        QAudioFormat format;
        format.setCodec("audio/pcm");
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        return format;
    }
    // A sound frame of interleaved 48 kHz stereo samples.
    static AVFrame* Sound(const std::vector<qint16>& samples) {
        AVFrame* f = av_frame_alloc();
        f->format = AV_SAMPLE_FMT_S16;
        f->sample_rate = 48000;
        f->nb_samples = int(samples.size() / 2);
        av_channel_layout_default(&f->ch_layout, 2);
        av_frame_get_buffer(f, 0);
        std::memcpy(f->data[0], samples.data(), samples.size() * 2);
        return f;
    }
    // Samples first to first + n of a 1 kHz tone at 48 kHz and half scale, as interleaved
    // stereo.
    static std::vector<qint16> Tone(int first, int n) {
        std::vector<qint16> out(size_t(n) * 2);
        for (int i = 0; i < n; ++i)
            out[size_t(i) * 2] = out[size_t(i) * 2 + 1] =
                qint16(std::lround(16000 * std::sin(2 * M_PI * 1000 * (first + i) / 48000.0)));
        return out;
    }
    // A small picture numbered n (its timestamp).
    static AVFrame* Picture(int n) {
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_RGB32;
        f->width = 16;
        f->height = 16;
        f->pts = n;
        av_frame_get_buffer(f, 0);
        return f;
    }

    // The second a seek to target lands on: the audio row at or before it.
    static int Landing(const MediaItem& item, int seconds, int target) {
        int audio = 0;
        for (const Rig::Sample& s : Rig::Samples(Rig::PathOf(item)))
            audio += s.audio;
        const qint64 p = qint64(seconds) * 1000000 / audio;
        return int(qint64(target) * 1000000 / p * p / 1000000);
    }

    MediaItem Copy(const MediaItem& from, int number) {
        MediaItem item = from;
        item.id[11] = char(number);
        QFile::remove(Rig::PathOf(item));
        QFile::copy(Rig::PathOf(from), Rig::PathOf(item));
        return item;
    }

    // Plays item to its end (Playing -2) and returns what the sink heard.
    QVector<float> PlayToEnd(const MediaItem& item, const QString& source = "out.monitor") {
        QVector<float> none;
        if (!rec_.Start(source, Tmp("rec.raw"))) return none;
        decoder_->Play(item, PlaySetup::Read(item));
        const bool ended = Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000);
        QTest::qWait(1000); // the FIFO and the device buffer play out
        rec_.Stop();
        if (!ended) return none;
        return rec_.Channel(0);
    }

    void SetMeta(const QByteArray& id, int seconds) {
        QSqlQuery q;
        q.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
        q.addBindValue(id);
        q.addBindValue(seconds);
        QVERIFY(q.exec());
    }

    static QString SinkStreamFormat() {
        QProcess p;
        p.start("pactl", {"list", "sink-inputs"});
        p.waitForFinished(10000);
        const auto m = QRegularExpression("(\\w+ \\d+ch \\d+Hz)")
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName("Orvantis");
        QVERIFY(Database::Open());
        tone_ = Rig::Make(1,
                          {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=4",
                           "-ac", "2", "-c:a", "aac", "-b:a", "128k"},
                          true);
        QVERIFY(tone_.size[0] > 0);
        video_ = Rig::Make(2,
                           {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi",
                            "-i", "sine=frequency=1000:sample_rate=48000", "-t", "4", "-c:v",
                            "libx264", "-preset", "ultrafast", "-c:a", "aac", "-b:a", "96k"},
                           false);
        QVERIFY(video_.size[0] > 0);
        long_ = Rig::Make(3,
                          {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=70",
                           "-c:a", "aac", "-b:a", "128k"},
                          true);
        QVERIFY(long_.size[0] > 0);
    }

    void init() {
        config_ = std::make_unique<Config>();
        // Files that are not whole stay as they are: nothing fetches the rest.
        decoder_ = std::make_unique<Decoder>(std::make_unique<FileFetcher>());
        decoder_->SetCourse(Rig::Folder(), QString());
        events_ = std::make_unique<Events>(*decoder_);
    }

    void cleanup() {
        events_.reset();
        decoder_.reset();
        config_.reset();
        QSqlQuery("DELETE FROM metas").exec();
    }

    void playerQueueBound() {
        PictureBox pictures;
        Player player(pictures);
        player.Begin(QAudioDeviceInfo::defaultOutputDevice(), Stereo16());
        player.SetPlaying(false);
        std::atomic<int> pushed{0};
        std::unique_ptr<QThread> producer(QThread::create([&] {
            for (int i = 0; i < 40; ++i) {
                AVFrame* f = av_frame_alloc();
                f->format = AV_SAMPLE_FMT_S16;
                f->sample_rate = 48000;
                f->nb_samples = 1024;
                av_channel_layout_default(&f->ch_layout, 2);
                av_frame_get_buffer(f, 0);
                av_samples_set_silence(f->data, 0, 1024, 2, AV_SAMPLE_FMT_S16);
                player.Push(f, 0);
                ++pushed;
            }
        }));
        producer->start();
        // Paused: the queue fills to its bound and the producer waits for space.
        QVERIFY(Rig::WaitFor([&] { return player.Count() == Player::kQueueLimit + 1; }, 10000));
        QTest::qWait(300);
        QCOMPARE(player.Count(), Player::kQueueLimit + 1);
        QCOMPARE(pushed.load(), Player::kQueueLimit + 1);
        QVERIFY(!producer->isFinished());
        player.Clear(); // as a seek does: the producer goes on
        QVERIFY(Rig::WaitFor([&] { return pushed.load() == 40; }, 10000));
        QVERIFY(producer->wait(10000));
        QCOMPARE(player.Count(), 40 - Player::kQueueLimit - 1);
        player.Stop();
        QCOMPARE(player.Count(), 0);
        QVERIFY(player.wait(10000));
        QVERIFY(!player.DeviceFailed());
    }

    // Pictures are bounded apart from the frame count: a producer waits once the paused
    // Player holds more than kPictureLimit pictures, however few frames that is, while
    // sound alone still fills the queue to its frame bound.
    void playerPictureBound_data() {
        QTest::addColumn<int>("every");   // every n-th frame is a picture; 0: none
        QTest::addColumn<double>("rate"); // the video's pictures a second; 0: not told
        QTest::addColumn<int>("queued");  // frames queued when the producer waits
        QTest::addColumn<int>("pictures");
        const int p = Player::kPictureLimit + 1;
        QTest::newRow("pictures only") << 1 << 0.0 << p << p;
        QTest::newRow("one in three") << 3 << 0.0 << 3 * p << p;
        QTest::newRow("sound only") << 0 << 0.0 << Player::kQueueLimit + 1 << 0;
        QTest::newRow("25 a second: the floor") << 1 << 25.0 << p << p;
        // A fifth of a second of pictures.
        QTest::newRow("60 a second") << 1 << 60.0 << 13 << 13;
    }
    void playerPictureBound() {
        QFETCH(int, every);
        QFETCH(double, rate);
        QFETCH(int, queued);
        QFETCH(int, pictures);
        PictureBox box;
        Player player(box);
        player.Begin(QAudioDeviceInfo::defaultOutputDevice(), Stereo16());
        player.SetPlaying(false);
        if (rate > 0) player.SetPictureRate(rate);
        std::atomic<int> pushed{0};
        const int total = 40;
        std::unique_ptr<QThread> producer(QThread::create([&] {
            for (int i = 0; i < total; ++i) {
                const bool picture = every > 0 && i % every == 0;
                player.Push(picture ? Picture(i) : Sound(std::vector<qint16>(2048, 1)), 0);
                ++pushed;
            }
        }));
        producer->start();
        QVERIFY(Rig::WaitFor([&] { return pushed.load() == queued; }, 10000));
        QTest::qWait(300);
        QCOMPARE(pushed.load(), queued);
        QCOMPARE(player.Count(), queued);
        QCOMPARE(player.Pictures(), pictures);
        QVERIFY(!player.WaitForRoom(10));
        QVERIFY(!producer->isFinished());
        player.Clear(); // as a seek does: the count of pictures starts again
        player.SetPlaying(true);
        QVERIFY(Rig::WaitFor([&] { return pushed.load() == total; }, 20000));
        QVERIFY(producer->wait(10000));
        player.Stop();
        QCOMPARE(player.Count(), 0);
        QCOMPARE(player.Pictures(), 0);
        QVERIFY(player.wait(10000));
    }

    // The bound on pictures changes when the producer waits, never what is played: with
    // sound and pictures interleaved, so that the producer keeps meeting the bound, every
    // picture is handed out, in order, and all of the sound is heard.
    void playerBoundKeepsOutput() {
        PictureBox box;
        QMutex lock;
        QList<qint64> shown; // guarded by lock: filled on the Player's thread
        quint64 seen = 0;
        connect(
            &box, &PictureBox::Posted, this,
            [&] {
                QMutexLocker locker(&lock);
                AVFrame* f = box.Take(seen);
                if (f) shown.append(f->pts);
                av_frame_free(&f);
            },
            Qt::DirectConnection);
        Player player(box);
        QVERIFY(rec_.Start("out.monitor", Tmp("bound.raw")));
        player.Begin(QAudioDeviceInfo::defaultOutputDevice(), Stereo16());
        const int frames = 240; // 1024 samples each: 5.12 s
        int pictures = 0;
        int waits = 0; // times the producer found no room
        std::unique_ptr<QThread> producer(QThread::create([&] {
            for (int i = 0; i < frames; ++i) {
                while (!player.WaitForRoom(100))
                    ++waits;
                player.Push(Sound(Tone(i * 1024, 1024)), 0);
                if (i % 2 == 0) player.Push(Picture(pictures++), 0);
            }
            player.Drain();
        }));
        producer->start();
        QVERIFY(producer->wait(60000));
        QVERIFY(Rig::WaitFor([&] { return !player.HasFrames(); }, 30000));
        QTest::qWait(500); // the device plays out what it holds
        QVERIFY(rec_.Stop());
        player.Stop();
        QVERIFY(player.wait(10000));
        QVERIFY(!player.DeviceFailed());
        QVERIFY(waits > 0);

        QMutexLocker locker(&lock);
        QCOMPARE(shown.size(), pictures);
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i], qint64(i));
        const SoundStats st = Measure(rec_.Channel(0));
        qInfo("heard %.1f Hz for %.3f s", st.frequency, st.seconds);
        QVERIFY2(std::abs(st.seconds - frames * 1024 / 48000.0) < 0.03,
                 qPrintable(QString::number(st.seconds)));
        QVERIFY2(std::abs(st.frequency - 1000) < 10, qPrintable(QString::number(st.frequency)));
    }

    void rateKeepsPitch_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("whilePlaying");
        QTest::addColumn<double>("seconds");
        QTest::newRow("1.0") << 1.0 << false << 4.0;
        QTest::newRow("2.0") << 2.0 << false << 2.0;
        QTest::newRow("4.0") << 4.0 << false << 1.0;
        QTest::newRow("0.5") << 0.5 << false << 8.0;
        // 1 s at 1.0, then the remaining 3 s at 2.0.
        QTest::newRow("2.0 from second 1") << 2.0 << true << 2.5;
    }
    void rateKeepsPitch() {
        QFETCH(double, rate);
        QFETCH(bool, whilePlaying);
        QFETCH(double, seconds);
        if (!whilePlaying) decoder_->SetRate(rate);
        QVERIFY(rec_.Start("out.monitor", Tmp("rec.raw")));
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        if (whilePlaying) {
            QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(1, false); }, 20000));
            decoder_->SetRate(rate);
        }
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QTest::qWait(1000);
        QVERIFY(rec_.Stop());
        const SoundStats st = Measure(rec_.Channel(0));
        qInfo("heard %.1f Hz for %.2f s", st.frequency, st.seconds);
        // Pitch kept: a changed pitch would be heard at 1 000 x rate. The time stretching
        // leaves seams that cost a few crossings at 4x.
        QVERIFY2(qAbs(st.frequency - 1000) < 15, qPrintable(QString::number(st.frequency)));
        // Decoding ahead is what Playing reports; the sound itself is what was heard.
        QVERIFY2(qAbs(st.seconds - seconds) < 0.12 * seconds + 0.15,
                 qPrintable(QString::number(st.seconds)));
        QVERIFY(events_->errors.isEmpty());
    }

    void level_data() {
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("amp");
        QTest::addColumn<double>("factor");
        QTest::newRow("gain 1") << 1.0 << 0 << 1.0;
        QTest::newRow("gain 0.4") << 0.4 << 0 << 0.4;
        QTest::newRow("gain 0.4, aamp 1") << 0.4 << 1 << 0.8;
        QTest::newRow("gain 0.5, aamp 2") << 0.5 << 2 << 1.5;
    }
    void level() {
        QFETCH(double, gain);
        QFETCH(int, amp);
        QFETCH(double, factor);
        config_->aamp = amp;
        decoder_->SetGain(gain);
        const SoundStats st = Measure(PlayToEnd(tone_));
        const double expected = kToneRms * factor;
        qInfo("rms %.4f, %.3f of the full level", st.rms, st.rms / kToneRms);
        QVERIFY2(qAbs(st.rms / expected - 1) < 0.05, qPrintable(QString::number(st.rms)));
        QVERIFY(qAbs(st.frequency - 1000) < 10);
    }

    void volumeWhilePlaying() {
        QVERIFY(rec_.Start("out.monitor", Tmp("rec.raw")));
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(1, false); }, 20000));
        decoder_->SetGain(0.4);
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QTest::qWait(1000);
        QVERIFY(rec_.Stop());
        const QVector<float> s = rec_.Channel(0);
        const SoundStats all = Measure(s);
        QVERIFY(all.firstBlock >= 0);
        const int start = all.firstBlock * Recording::kBlock;
        const double full = kToneRms;
        // First half second at full level, the last second at 0.4.
        const SoundStats head = Measure(s, start, start + Recording::kRate / 2);
        const SoundStats tail =
            Measure(s, (all.lastBlock + 1) * Recording::kBlock - Recording::kRate,
                    (all.lastBlock + 1) * Recording::kBlock);
        QVERIFY2(qAbs(head.rms / full - 1) < 0.05, qPrintable(QString::number(head.rms)));
        QVERIFY2(qAbs(tail.rms / (0.4 * full) - 1) < 0.05, qPrintable(QString::number(tail.rms)));
    }

    void outputFormat_data() {
        QTest::addColumn<int>("mono");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("streamFormat");
        QTest::newRow("preferred") << 0 << "Auto" << 0 << "s16le 2ch 48000Hz";
        QTest::newRow("amono") << 1 << "Auto" << 0 << "s16le 1ch 48000Hz";
        QTest::newRow("UInt8") << 0 << "UInt8" << 0 << "u8 2ch 48000Hz";
        QTest::newRow("Float") << 0 << "Float" << 0 << "float32le 2ch 48000Hz";
        QTest::newRow("Int32") << 0 << "Int32" << 0 << "s32le 2ch 48000Hz";
        QTest::newRow("22050") << 0 << "Auto" << 22050 << "s16le 2ch 22050Hz";
    }
    void outputFormat() {
        QFETCH(int, mono);
        QFETCH(QString, sample);
        QFETCH(int, rate);
        QFETCH(QString, streamFormat);
        config_->amono = mono;
        config_->asample = sample;
        config_->arate = rate;
        QVERIFY(rec_.Start("out.monitor", Tmp("rec.raw")));
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(1, false); }, 20000));
        QCOMPARE(SinkStreamFormat(), streamFormat);
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QTest::qWait(1000);
        QVERIFY(rec_.Stop());
        // Both channels of the sink carry the tone, mono or not.
        for (int c = 0; c < 2; ++c) {
            const SoundStats st = Measure(rec_.Channel(c));
            QVERIFY2(qAbs(st.frequency - 1000) < 10, qPrintable(QString::number(st.frequency)));
            QVERIFY2(qAbs(st.seconds - 4) < 0.3, qPrintable(QString::number(st.seconds)));
        }
    }

    void videoItemSound() {
        const SoundStats st = Measure(PlayToEnd(video_));
        // The file is whole on disk: its last bytes are read without a wait.
        QVERIFY2(events_->loading.isEmpty(), qPrintable(QString::number(events_->loading.size())));
        QCOMPARE(events_->started.size(), 1);
        QCOMPARE(events_->started[0], video_.id);
        QVERIFY2(qAbs(st.frequency - 1000) < 10, qPrintable(QString::number(st.frequency)));
        QVERIFY2(qAbs(st.seconds - 4) < 0.3, qPrintable(QString::number(st.seconds)));
    }

    // What the audio graph makes of the item's packets (read by the engine's own reader,
    // decoded here), with no device, interleaved, to the end of what the graph held; fed:
    // how many frames of it come while the packets are fed (the rest the graph kept back).
    static QVector<qint16> GraphOutput(const MediaItem& item, double rate, int* fed) {
        QVector<qint16> out;
        QFile file(Rig::PathOf(item));
        if (!file.open(QIODevice::ReadOnly)) return out;
        CompleteFile state(file);
        ByteSource source(file, state, state, Rig::kHeader, file.size() - Rig::kHeader,
                          qint64(2) << 20);
        Velq reader(source);
        if (reader.Open() != 0) return out;
        const AVStream& stream = *reader.Format()->streams[Velq::kAudioStream];
        const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        dec->thread_count = 1;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* pulled = av_frame_alloc();
        if (avcodec_parameters_to_context(dec, stream.codecpar) >= 0 &&
            avcodec_open2(dec, codec, nullptr) == 0) {
            AudioGraph graph;
            graph.Build(*dec, stream.time_base, rate, 1.0, [&] {
                return AudioFormat::Choose(AudioFormat::kDefaultDevice, 0, QString(), false,
                                           dec->ch_layout.nb_channels, dec->sample_rate);
            });
            while (reader.ReadPacket(packet) >= 0) {
                if (packet->stream_index == Velq::kAudioStream &&
                    avcodec_send_packet(dec, packet) == 0 &&
                    avcodec_receive_frame(dec, frame) == 0 && graph.Push(frame)) {
                    while (graph.Pull(pulled)) {
                        const auto* p = reinterpret_cast<const qint16*>(pulled->data[0]);
                        out.append(QVector<qint16>(p, p + pulled->nb_samples *
                                                              pulled->ch_layout.nb_channels));
                        av_frame_unref(pulled);
                    }
                }
                av_packet_unref(packet);
            }
            // What the decoder and the graph still hold when the packets end.
            *fed = out.size() / 2;
            avcodec_send_packet(dec, nullptr);
            while (avcodec_receive_frame(dec, frame) == 0 && graph.Push(frame))
                av_frame_unref(frame);
            graph.Push(nullptr);
            while (graph.Pull(pulled)) {
                const auto* p = reinterpret_cast<const qint16*>(pulled->data[0]);
                out.append(
                    QVector<qint16>(p, p + pulled->nb_samples * pulled->ch_layout.nb_channels));
                av_frame_unref(pulled);
            }
        }
        av_frame_free(&pulled);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&dec);
        return out;
    }

    // Every sample the graph gives reaches the sink unchanged and in order, up to the
    // item's last one and what the tempo filter kept back of it: the Player neither drops,
    // repeats, alters nor cuts short any sound.
    void everySampleArrives_data() {
        QTest::addColumn<double>("rate");
        QTest::newRow("1.0x") << 1.0;
        QTest::newRow("1.5x") << 1.5;
    }
    void everySampleArrives() {
        QFETCH(double, rate);
        // Noise, so that a run of samples is found in one place only.
        static const MediaItem noise = Rig::Make(
            4,
            {"-f", "lavfi", "-i", "anoisesrc=color=pink:sample_rate=48000:amplitude=0.25:seed=5",
             "-t", "3", "-ac", "2", "-c:a", "aac", "-b:a", "128k"},
            true);
        QVERIFY(noise.size[0] > 0);
        int fed = 0;
        const QVector<qint16> want = GraphOutput(noise, rate, &fed);
        QVERIFY(fed > Recording::kRate);
        QVERIFY(rec_.Start("out.monitor", Tmp("rec.raw")));
        decoder_->SetRate(rate);
        decoder_->Play(noise, PlaySetup::Read(noise));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        // The device plays out what it holds: a fifth of a second of quiet follows it.
        const int fifth = Recording::kRate / 5;
        QVERIFY(Rig::WaitFor(
            [&] {
                const QVector<float> s = rec_.Written(0);
                return s.size() >= fifth && Measure(s, s.size() - fifth).seconds == 0;
            },
            20000));
        QVERIFY(rec_.Stop());
        const QVector<float> left = rec_.Channel(0), right = rec_.Channel(1);
        const int frames = want.size() / 2;
        auto same = [&](int heard, int i) {
            return left[heard] == want[2 * i] / 32768.0f &&
                   right[heard] == want[2 * i + 1] / 32768.0f;
        };
        // The sound server's monitor may hear the first few milliseconds of a new stream
        // as silence while the stream starts: find the sound 50 ms in.
        const int lead = Recording::kRate / 20, probe = 64;
        int at = -1;
        for (int p = 0; at < 0 && p + probe <= left.size(); ++p) {
            int i = 0;
            while (i < probe && same(p + i, lead + i))
                ++i;
            if (i == probe) at = p;
        }
        QVERIFY2(at >= lead, "the graph's sound is not in the recording");
        for (int i = 0; i < lead; ++i) {
            const int h = at - lead + i;
            QVERIFY2(same(h, i) || (left[h] == 0 && right[h] == 0),
                     qPrintable(QString("sample %1 differs").arg(i)));
        }
        // From there on every sample the graph gave is heard, in order, to the last one the
        // graph held. A device that ran dry would put silence between them: counted, and
        // told.
        int h = at, gaps = 0;
        for (int i = lead; i < frames; ++i, ++h) {
            bool gap = false;
            while (h < left.size() && !same(h, i) && left[h] == 0 && right[h] == 0) {
                ++h;
                gap = true;
            }
            gaps += gap;
            QVERIFY2(h < left.size(),
                     qPrintable(QString("the recording ends before sample %1 of %2 (%3 held "
                                        "back at the end)")
                                    .arg(i)
                                    .arg(frames)
                                    .arg(frames - fed)));
            QVERIFY2(same(h, i), qPrintable(QString("sample %1 of %2 differs (%3 held back at "
                                                    "the end)")
                                                .arg(i)
                                                .arg(frames)
                                                .arg(frames - fed)));
        }
        // Nothing else.
        while (h < left.size() && left[h] == 0 && right[h] == 0)
            ++h;
        QCOMPARE(h, int(left.size()));
        if (gaps > 0) qInfo("the device ran dry %d times", gaps);
    }

    void clipReference_data() {
        QTest::addColumn<bool>("flagged");
        QTest::newRow("flag 0x20") << true;
        QTest::newRow("zero prefix") << false;
    }
    void clipReference() {
        QFETCH(bool, flagged);
        const MediaItem item = Copy(tone_, flagged ? 10 : 11);
        const QString path = Rig::PathOf(item);
        // Audio packets of seconds 1 to 3 name the clip at a = 1, b = 1: 1 024 samples from
        // half a second plus one block into the built-in chime, over and over.
        const QList<Rig::Sample> samples = Rig::Samples(path);
        QVERIFY(samples.size() > 180); // 4 s of 1 024-sample AAC frames at 48 kHz
        for (int i = 47; i < 141; ++i) {
            const Rig::Sample& s = samples[i];
            if (flagged) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(s.offset));
                char flag = 0;
                QVERIFY(f.getChar(&flag));
                f.close();
                QVERIFY(Rig::Patch(path, s.offset,
                                   QByteArray(1, char(flag | 0x20)) + QByteArray("\x01\x01", 2)));
            } else {
                QVERIFY(Rig::Patch(path, s.offset + 1, QByteArray("\x00\x00\x00\x00\x01\x01", 6)));
            }
        }
        const QVector<float> s = PlayToEnd(item);
        const SoundStats all = Measure(s);
        QVERIFY(all.firstBlock >= 0);
        const int start = all.firstBlock * Recording::kBlock;
        const SoundStats head = Measure(s, start + 4800, start + 38400);
        QVERIFY2(qAbs(head.frequency - 1000) < 10, qPrintable(QString::number(head.frequency)));
        // The middle repeats the clip's samples 1 024 to 2 047 (at the item's 48 kHz): find
        // them there, at whatever phase the window starts.
        QFile res(":/file/aud.pcm");
        QVERIFY(res.open(QIODevice::ReadOnly));
        AudioClip clip(res.readAll());
        QVERIFY(clip.Prepare(48000));
        const float* block = clip.Samples().data() + AudioClip::Start({1, 1}, 48000);
        const int n = AudioClip::kFrameSamples;
        for (int at : {start + 57600, start + 96000}) {
            double best = 0;
            for (int lag = 0; lag < n; ++lag) {
                double xy = 0, xx = 0, yy = 0;
                for (int i = 0; i < n; ++i) {
                    const double x = s[at + lag + i], y = block[i];
                    xy += x * y;
                    xx += x * x;
                    yy += y * y;
                }
                best = qMax(best, xy / std::sqrt(xx * yy + 1e-12));
            }
            // Neighbouring blocks of the clip reach 0.98: only the named one matches.
            QVERIFY2(best > 0.995, qPrintable(QString::number(best)));
        }
        const SoundStats middle = Measure(s, start + 57600, start + 124800);
        QVERIFY(middle.seconds > 1.3);
    }

    void endOfMedia() {
        const QVector<float> s = PlayToEnd(tone_);
        const int end = events_->IndexOf(-2, false);
        QVERIFY(end > 0);
        QVERIFY(Rig::WaitFor([&] { return events_->IndexOf(0, true, end) == end + 1; }, 20000));
        // Paused at the start: nothing more is heard.
        QVERIFY(rec_.Start("out.monitor", Tmp("rec2.raw")));
        QTest::qWait(1500);
        QVERIFY(rec_.Stop());
        QCOMPARE(Measure(rec_.Channel(0)).seconds, 0.0);
        // Play again from the start.
        events_->Clear();
        QVERIFY(decoder_->SetPlaying(1));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QVERIFY(events_->HasPlaying(3, false));
    }

    void pauseAndResume() {
        QVERIFY(rec_.Start("out.monitor", Tmp("rec.raw")));
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(2, false); }, 20000));
        QCOMPARE(decoder_->SetPlaying(0), false);
        QTest::qWait(1500);
        QCOMPARE(decoder_->SetPlaying(-1), true);
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QTest::qWait(1000);
        QVERIFY(rec_.Stop());
        const QVector<float> s = rec_.Channel(0);
        const SoundStats st = Measure(s);
        QVERIFY2(qAbs(st.seconds - 4) < 0.3, qPrintable(QString::number(st.seconds)));
        // The pause is a silence of about 1.5 s inside the sound.
        const double span = (st.lastBlock - st.firstBlock + 1) / 100.0;
        QVERIFY2(span - st.seconds > 1.2, qPrintable(QString::number(span)));
    }

    void seekWhilePlaying() {
        decoder_->Play(long_, PlaySetup::Read(long_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(2, false); }, 20000));
        decoder_->Seek(1000, 0); // beyond what is on disk: ignored
        decoder_->Seek(40, 0);
        const int at40 = Landing(long_, 70, 40);
        QVERIFY(at40 == 39 || at40 == 40);
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(at40, true); }, 20000));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(42, false); }, 20000));
        decoder_->Seek(5, 1);
        QVERIFY(
            Rig::WaitFor([&] { return events_->HasPlaying(Landing(long_, 70, 5), true); }, 20000));
        decoder_->Seek(-5, 1); // ten seconds back from second 5: the start
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(0, true); }, 20000));
        for (const auto& p : events_->playing)
            QVERIFY(p.second < 70);
        QVERIFY(events_->errors.isEmpty());
        QCOMPARE(events_->downloading, QList<int>{70});
    }

    void resume_data() {
        QTest::addColumn<bool>("pcont");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("afterSeek");
        QTest::newRow("resumes") << true << 20 << 20 << true;
        QTest::newRow("25 s from the end") << true << 45 << 0 << false;
        QTest::newRow("40 s from the end") << true << 30 << 30 << true;
        QTest::newRow("pcont off") << false << 20 << 0 << false;
        QTest::newRow("nothing stored") << true << 0 << 0 << false;
    }
    void resume() {
        QFETCH(bool, pcont);
        QFETCH(int, stored);
        QFETCH(int, first);
        QFETCH(bool, afterSeek);
        config_->pcont = pcont;
        SetMeta(long_.id, stored);
        decoder_->Play(long_, PlaySetup::Read(long_));
        QVERIFY(Rig::WaitFor([&] { return events_->playing.size() >= 2; }, 20000));
        QCOMPARE(events_->playing[0].second, -1);
        QCOMPARE(events_->playing[1].second, afterSeek ? Landing(long_, 70, first) : first);
        QCOMPARE(events_->playing[1].afterSeek, afterSeek);
    }

    void stopWhileOpening() {
        MediaItem empty = tone_;
        empty.id[11] = char(20);
        QFile f(Rig::PathOf(empty));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); // no header block yet
        f.close();
        decoder_->Play(empty, PlaySetup::Read(empty));
        QVERIFY(Rig::WaitFor([&] { return !events_->loading.isEmpty(); }, 20000));
        QCOMPARE(events_->loading[0], 0.0);
        decoder_->Seek(3, 0); // nothing open yet: ignored
        decoder_->Stop(false);
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return events_->started.size() == 1; }, 20000));
        QCOMPARE(events_->started[0], tone_.id);
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QVERIFY(events_->HasPlaying(0, false));
        QVERIFY(!events_->HasPlaying(3, true));
        QVERIFY(events_->errors.isEmpty());
        QCOMPARE(decoder_->PendingPlays(), 1); // the second play waits paused at its start
    }

    void stopBeforeTheQueuedPlayRuns() {
        MediaItem empty = tone_;
        empty.id[11] = char(20);
        QFile f(Rig::PathOf(empty));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        // The first play may not even have started when it is stopped.
        decoder_->Play(empty, PlaySetup::Read(empty));
        decoder_->Stop(false);
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(-2, false); }, 60000));
        QCOMPARE(events_->started, QList<QByteArray>{tone_.id});
        QVERIFY(events_->errors.isEmpty());
    }

    void brokenFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::newRow("not a container") << "magic" << 602 << AVERROR_INVALIDDATA;
        QTest::newRow("variant 5") << "variant" << 581 << 0;
        QTest::newRow("audio configuration") << "config" << 643 << AVERROR(ENOSYS);
    }
    void brokenFile() {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(int, value);
        const MediaItem item = Copy(tone_, 30);
        const QString path = Rig::PathOf(item);
        if (fault == "magic")
            QVERIFY(Rig::Patch(path, Rig::kHeader, "mp4x"));
        else if (fault == "variant")
            QVERIFY(Rig::Patch(path, 0, "\x05"));
        else // AAC object type 0 at container offset 18, where the configuration starts
            QVERIFY(Rig::Patch(path, Rig::kHeader + 18, QByteArray(2, '\0')));
        decoder_->Play(item, PlaySetup::Read(item));
        QVERIFY(Rig::WaitFor([&] { return !events_->errors.isEmpty(); }, 20000));
        QCOMPARE(events_->errors[0], (QList<int>{code, value}));
        QVERIFY(events_->started.isEmpty());
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 20000));
        QCOMPARE(decoder_->SetPlaying(0), false);
    }

    void incompleteFile() {
        MediaItem item = Copy(long_, 40);
        const QString path = Rig::PathOf(item);
        const qint64 length = Rig::kHeader + item.size[0] / 2;
        // Seconds on disk: the audio sample before the first one at or past the length.
        int audio = 0, before = -1;
        const auto samples = Rig::Samples(path);
        for (const Rig::Sample& s : samples) {
            if (!s.audio) continue;
            if (before < 0 && s.offset - Rig::kHeader >= length) before = audio - 1;
            ++audio;
        }
        const qint64 p = 70LL * 1000000 / audio;
        const int onDisk = int(before * p / 1000000);
        QVERIFY(onDisk > 25 && onDisk < 40);
        QVERIFY(QFile(path).resize(length));

        decoder_->Play(item, PlaySetup::Read(item));
        QVERIFY(Rig::WaitFor([&] { return !events_->downloading.isEmpty(); }, 20000));
        QCOMPARE(events_->downloading, QList<int>{onDisk});
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(1, false); }, 20000));
        decoder_->Seek(onDisk + 2, 0); // not on disk: ignored
        decoder_->Seek(10, 0);
        QVERIFY(
            Rig::WaitFor([&] { return events_->HasPlaying(Landing(item, 70, 10), true); }, 20000));
        // Short of the missing bytes the play waits for them, reporting how far it got.
        QVERIFY(Rig::WaitFor(
            [&] { return events_->loading.size() >= 5 && events_->loading.last() < 1.0; }, 60000));
        for (const auto& played : events_->playing)
            QVERIFY(played.second <= onDisk);
        decoder_->Stop(false);
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 20000));
        QVERIFY(events_->errors.isEmpty());
        QVERIFY(!events_->HasPlaying(onDisk + 2, true));
    }

    void missingCacheFolder() {
        decoder_->SetCourse(Rig::Folder() + "/no/such/folder", QString());
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return !events_->errors.isEmpty(); }, 20000));
        QCOMPARE(events_->errors[0][0], 11);
    }

    void chosenDevice_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("heardOn");
        QTest::newRow("named sink") << "other"
                                    << "other.monitor";
        QTest::newRow("no such device") << "Nonexistent Device"
                                        << "out.monitor";
        QTest::newRow("default") << "Default Output Device"
                                 << "out.monitor";
    }
    void chosenDevice() {
        QFETCH(QString, device);
        QFETCH(QString, heardOn);
        QProcess load;
        load.start("pactl", {"load-module", "module-null-sink", "sink_name=other"});
        QVERIFY(load.waitForFinished(10000) && load.exitCode() == 0);
        const QString module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        config_->adevice = device;
        const QVector<float> s = PlayToEnd(tone_, heardOn);
        QProcess::execute("pactl", {"unload-module", module});
        const SoundStats st = Measure(s);
        QVERIFY2(qAbs(st.seconds - 4) < 0.3, qPrintable(QString::number(st.seconds)));
        QVERIFY(qAbs(st.frequency - 1000) < 10);
    }

    void deviceFails() {
        decoder_->Play(long_, PlaySetup::Read(long_));
        QVERIFY(Rig::WaitFor([&] { return events_->HasPlaying(2, false); }, 20000));
        // The sink disappears under the playing stream.
        QProcess::execute("pactl", {"unload-module", "module-null-sink"});
        QVERIFY(Rig::WaitFor([&] { return !events_->errors.isEmpty(); }, 20000));
        QCOMPARE(events_->errors[0], (QList<int>{4, 4})); // fatal, as an unplugged device
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 20000));
    }

    // Runs after deviceFails: no sink is left to play on.
    void noDevice() {
        decoder_->Play(tone_, PlaySetup::Read(tone_));
        QVERIFY(Rig::WaitFor([&] { return !events_->errors.isEmpty(); }, 20000));
        QCOMPARE(events_->errors[0], (QList<int>{4, 1})); // the output does not open
        QVERIFY(Rig::WaitFor([&] { return decoder_->PendingPlays() == 0; }, 20000));
        QCOMPARE(events_->errors.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDecoderAudio)
#include "tst_decoder_audio.moc"
