// enginebench: measures the media engine on a cache file, in a real window with real sound.
//
//   enginebench [--size WxH] [--pulse-log FILE] --figures FILE.velq
//       index bytes a row, open to Started and to the first painted picture, step seeks
//   enginebench [--size WxH] [--pulse-log FILE] --play RATE FILE.velq
//       one play at RATE: CPU a media second, pictures painted and dropped, underruns,
//       peak RSS, CPU by thread
//   enginebench [--size WxH] [--pulse-log FILE] --soak MINUTES [--seed N] FILE.velq
//       a long play at 4x with random seeks, rate changes and pauses: RSS every 10 s,
//       underruns, errors, pictures painted against due
//   enginebench --scaler-path
//       the scaler code path the engine chooses on this machine (gathers or not)
//   enginebench [--size WxH] [--with-gl | --gpu] --first FILE.velq
//       from process start to the first painted picture, then ends
//   enginebench --threads
//       the threads our video path decodes and scales on, for the ffmpeg anchor
//
// The software surface draws without OpenGL, as mpv's x11 output does, so the window
// system's OpenGL integration stays unloaded unless --with-gl asks for it. --gpu plays
// into the OpenGL surface, as the app's video area does with vgpu on (it loads OpenGL).
//
// The file's name must be the item's 24 hexadecimal digits (and ".velq"). Needs a display
// and a sound server; bench/engine.sh runs it with private ones. With ENGINEBENCH_TRACE
// set, --figures prints each step seek on stderr.
#include "EngineBench.h"
#include "media/ScalerPath.h"
#include "media/VideoGraph.h"
#include "media/VideoPath.h"

#include <QApplication>
#include <QCommandLineParser>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    // Before the application object: the platform plug-in reads it when it starts.
    bool withGl = false;
    for (int i = 1; i < argc; ++i)
        withGl =
            withGl || std::strcmp(argv[i], "--with-gl") == 0 || std::strcmp(argv[i], "--gpu") == 0;
    if (!withGl && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("enginebench"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"size", "View size in device pixels.", "WxH", "1280x720"},
        {"pulse-log", "The sound server's debug log (for underruns).", "file"},
        {"figures", "Index, open and seek figures."},
        {"play", "One play at this rate.", "rate"},
        {"first", "Time to the first picture, then end."},
        {"with-gl", "Load the window system's OpenGL integration, as the app does."},
        {"gpu", "Play into the OpenGL surface (vgpu on)."},
        {"scaler-path", "Print the scaler path the engine chooses here, then end."},
        {"threads", "Print the threads the video path decodes and scales on, then end."},
        {"runs", "Measured opens.", "n", "10"},
        {"seeks", "Step seeks.", "n", "20"},
        {"soak", "A long play at 4x with seeks, rate changes and pauses.", "minutes"},
        {"seed", "The soak's random seed.", "n", "7"},
    });
    parser.addPositionalArgument("file", "The cache file (.velq).");
    parser.process(app);
    if (parser.isSet("scaler-path")) {
        ScalerPath::Choose();
        std::printf("= scaler_avoids_gathers %d\n", ScalerPath::AvoidsGathers() ? 1 : 0);
        return 0;
    }
    if (parser.isSet("threads")) {
        std::printf("= decoder_threads %d\n", VideoPath::kDecoderThreads);
        std::printf("= slice_threads %d\n", VideoGraph::SliceThreads());
        return 0;
    }
    const int modes = int(parser.isSet("figures")) + int(parser.isSet("play")) +
                      int(parser.isSet("first")) + int(parser.isSet("soak"));
    if (parser.positionalArguments().size() != 1 || modes != 1) parser.showHelp(2);

    EngineBench::Options options;
    options.path = parser.positionalArguments().first();
    const QStringList size = parser.value("size").split('x');
    options.width = size.value(0).toInt();
    options.height = size.value(1).toInt();
    options.openRuns = parser.value("runs").toInt();
    options.seeks = parser.value("seeks").toInt();
    options.rate = parser.isSet("play") ? parser.value("play").toDouble() : 1.0;
    options.pulseLog = parser.value("pulse-log");
    options.gpu = parser.isSet("gpu");
    if (options.width <= 0 || options.height <= 0 || options.rate < 0.5 || options.rate > 4) {
        std::fprintf(stderr, "enginebench: bad size or rate\n");
        return 2;
    }

    EngineBench bench(options);
    if (!bench.Load()) return 1;
    if (parser.isSet("figures")) return bench.Figures();
    if (parser.isSet("play")) return bench.Play();
    if (parser.isSet("soak"))
        return bench.Soak(parser.value("soak").toInt(), parser.value("seed").toUInt());
    return bench.First(processStart);
}
