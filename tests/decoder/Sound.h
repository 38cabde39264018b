#pragma once
#include <QProcess>
#include <QString>
#include <QVector>

// What reached a PulseAudio sink, recorded from its monitor as 48 kHz 16-bit stereo.
class Recording final {
public:
    // Starts parec on source (e.g. "out.monitor") writing into file; returns once the
    // recorder delivers samples.
    bool Start(const QString& source, const QString& file);
    // Stops the recorder and loads what it wrote.
    bool Stop();

    static constexpr int kRate = 48000;
    static constexpr int kBlock = kRate / 100; // 10 ms blocks

    // One channel's samples, scaled to -1..1.
    QVector<float> Channel(int c) const;
    // One channel of what the recorder has written so far, while it runs.
    QVector<float> Written(int c) const;

private:
    QProcess process_;
    QString file_;
    QVector<qint16> samples_; // interleaved stereo
};

// Measures over the 10 ms blocks that hold sound (RMS above the threshold).
struct SoundStats {
    double seconds = 0;   // total length of the blocks with sound
    double frequency = 0; // from zero crossings within those blocks
    double rms = 0;       // over those blocks
    int firstBlock = -1;
    int lastBlock = -1;
};
SoundStats Measure(const QVector<float>& samples, int from = 0, int to = -1,
                   double threshold = 0.003);
