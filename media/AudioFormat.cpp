/*
 * Picks the output device and settles one sample format for both the device and the filter graph.
 * Choose starts from the format the device prefers, lays the settings over it, has Normalise
 * reduce it to the supported types and sizes, and takes the filter's name for it from SampleName.
 */
#include "media/AudioFormat.h"

QAudioDeviceInfo AudioFormat::Device(const QString& name) {
    // The setting's default names the system default: listing every device of every
    // back-end (ALSA parses its whole configuration) would cost most of an open.
    if (name == QLatin1String(kDefaultDevice)) return QAudioDeviceInfo::defaultOutputDevice();
    const auto devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    // A device of the same name in another realm does not count, and a name that is no longer
    // found falls through to the system default.
    for (const QAudioDeviceInfo& d : devices)
        if (d.realm() == QLatin1String("default") && d.deviceName() == name) return d;
    return QAudioDeviceInfo::defaultOutputDevice();
}

void AudioFormat::Normalise(QAudioFormat& format) {
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt:
        // A signed 24-bit format, for example, becomes 16-bit.
        if (format.sampleSize() != 16 && format.sampleSize() != 32) format.setSampleSize(16);
        break;
    case QAudioFormat::UnSignedInt:
        format.setSampleSize(8);
        break;
    case QAudioFormat::Float:
        format.setSampleSize(32);
        break;
    default:
        format.setSampleType(QAudioFormat::SignedInt);
        format.setSampleSize(16);
        break;
    }
}

QString AudioFormat::SampleName(const QAudioFormat& format) {
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt:
        // Every signed size but 32 is named s16, which is true only of a format that went through
        // Normalise.
        return format.sampleSize() == 32 ? QStringLiteral("s32") : QStringLiteral("s16");
    case QAudioFormat::UnSignedInt:
        return QStringLiteral("u8");
    case QAudioFormat::Float:
        return QStringLiteral("flt");
    default:
        return QStringLiteral("s16");
    }
}

AudioFormat AudioFormat::Choose(const QString& deviceName, int rate, const QString& sample,
                                bool mono, int channels, int sourceRate) {
    AudioFormat out;
    out.device = Device(deviceName);
    QAudioFormat f = out.device.preferredFormat();
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setChannelCount(mono ? 1 : channels);
    // A rate of 0 keeps the rate the device prefers.
    if (rate != 0)
        f.setSampleRate(rate);
    else if (f.sampleRate() <= 0)
        f.setSampleRate(sourceRate); // no device: the graph still builds, the open then fails

    // Any other setting keeps the sample type the device prefers.
    if (sample == QLatin1String("Int16")) {
        f.setSampleType(QAudioFormat::SignedInt);
        f.setSampleSize(16);
    } else if (sample == QLatin1String("Int32")) {
        f.setSampleType(QAudioFormat::SignedInt);
        f.setSampleSize(32);
    } else if (sample == QLatin1String("Float")) {
        f.setSampleType(QAudioFormat::Float);
        f.setSampleSize(32);
    } else if (sample == QLatin1String("UInt8")) {
        f.setSampleType(QAudioFormat::UnSignedInt);
        f.setSampleSize(8);
    }
    // Has to come before the name is taken: the graph converts to sampleName and the device is
    // opened with format, so the two must describe samples of the same width.
    Normalise(f);
    out.format = f;
    out.sampleName = SampleName(f);
    return out;
}
