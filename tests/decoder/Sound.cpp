/*
 * Records a sound source through parec into a raw file and measures the result. Start must succeed
 * before the other calls have samples to give; Written rereads the growing file, while Channel
 * uses the copy that Stop loads. Measure takes the floats of one channel from either.
 */
#include "Sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <cstring>

bool Recording::Start(const QString& source, const QString& file) {
    file_ = file;
    // Removed first, so that a failed start leaves no earlier recording to be read as the new one.
    QFile::remove(file);
    process_.setStandardOutputFile(file);
    process_.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), source, QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=2"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--latency-msec=20")});
    if (!process_.waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    // A stereo frame takes 4 bytes, so this waits for 4 * 480 * 5 = 9600 bytes, or 2400 frames.
    while (QFileInfo(file).size() < 4 * kBlock * 5) { // 50 ms have come through
        if (t.elapsed() > 20000 || process_.state() != QProcess::Running) return false;
        QThread::msleep(10);
    }
    return true;
}

bool Recording::Stop() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray raw = f.readAll();
    samples_.resize(raw.size() / 2);
    std::memcpy(samples_.data(), raw.constData(), size_t(samples_.size()) * 2);
    return true;
}

QVector<float> Recording::Written(int c) const {
    QFile f(file_);
    QVector<float> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    // The recorder may be in the middle of a frame: of 10 bytes, 8 are read.
    const QByteArray raw = f.read(f.size() / 4 * 4); // whole stereo frames
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    out.reserve(raw.size() / 4);
    for (int i = c; i < raw.size() / 2; i += 2)
        out.append(s[i] / 32768.0f);
    return out;
}

QVector<float> Recording::Channel(int c) const {
    QVector<float> out;
    out.reserve(samples_.size() / 2);
    for (int i = c; i < samples_.size(); i += 2)
        out.append(samples_[i] / 32768.0f);
    return out;
}

SoundStats Measure(const QVector<float>& s, int from, int to, double threshold) {
    SoundStats st;
    if (to < 0 || to > s.size()) to = s.size();
    const int block = Recording::kBlock;
    double energy = 0;
    long crossings = 0;
    long blocks = 0;
    // Blocks are counted from the given start, and a remainder shorter than a block is left out.
    for (int b = from; b + block <= to; b += block) {
        double e = 0;
        for (int i = b; i < b + block; ++i)
            e += double(s[i]) * s[i];
        if (std::sqrt(e / block) < threshold) continue;
        if (st.firstBlock < 0) st.firstBlock = b / block;
        st.lastBlock = b / block;
        ++blocks;
        energy += e;
        // Sample 0 has no predecessor to compare with, hence the lower bound of 1.
        for (int i = qMax(b, 1); i < b + block; ++i)
            if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    if (blocks == 0) return st;
    st.seconds = double(blocks) * block / Recording::kRate;
    // A cycle crosses zero twice: 2000 crossings in one second of sounding blocks give 1000 Hz.
    st.frequency = crossings / 2.0 / st.seconds;
    st.rms = std::sqrt(energy / (double(blocks) * block));
    return st;
}
