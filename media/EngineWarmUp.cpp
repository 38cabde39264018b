#include "media/EngineWarmUp.h"

#include "media/AudioFormat.h"
#include "media/ScalerPath.h"
#include "media/TraceTimes.h"

#include <QAudioDeviceInfo>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// Opening a decoder fills its tables, once a process.
void OpenOnce(AVCodecID id) {
    const AVCodec* codec = avcodec_find_decoder(id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (context) avcodec_open2(context, codec, nullptr);
    avcodec_free_context(&context);
}
} // namespace

void EngineWarmUp::Run() {
    TraceTimes::Mark("engine warm-up begins");
    // The first look-up loads the audio plug-ins and connects to the sound server; they
    // stay for the process. The format probe is what a play's open asks next.
    const QAudioDeviceInfo device = AudioFormat::Device(QLatin1String(AudioFormat::kDefaultDevice));
    (void)device.preferredFormat();
    // Measured once a process; only the software surface's scalers use it, but the
    // measurement is a few milliseconds and the setting may change before the first play.
    ScalerPath::Choose();
    OpenOnce(AV_CODEC_ID_AAC);
    OpenOnce(AV_CODEC_ID_H264);
    TraceTimes::Mark("engine warm-up done");
}
