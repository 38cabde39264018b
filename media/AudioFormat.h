#pragma once
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QString>

// The sound device and the format the audio graph converts to, from the audio settings
// (adevice, arate, asample, amono) and the item's channel count.
class AudioFormat final {
public:
    // The device setting that stands for the system's default output.
    static constexpr const char* kDefaultDevice = "Default Output Device";

    QAudioDeviceInfo device;
    QAudioFormat format;
    // The sample format's name as the aformat filter knows it: "s16", "s32", "u8", "flt".
    QString sampleName;

    // channels, sourceRate: the decoder's; sourceRate stands in when no device offers a rate.
    static AudioFormat Choose(const QString& deviceName, int rate, const QString& sample, bool mono,
                              int channels, int sourceRate);
    // The output device of the "default" realm named name, else the system's default one.
    static QAudioDeviceInfo Device(const QString& name);
    // Sample types and sizes the output can take: unknown becomes signed 16-bit, other
    // signed sizes 16-bit, unsigned 8-bit, float 32-bit.
    static void Normalise(QAudioFormat& format);
    static QString SampleName(const QAudioFormat& format);
};
