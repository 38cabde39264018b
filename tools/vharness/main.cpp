// vharness: plays a cache file onto the software or the OpenGL video surface.
//
//   vharness [--gpu] [--quality 1|2|3] [--rate R] [--size WxH] [--seek S]
//            [--shot FILE --shot-after N] [--quit] FILE.velq
//
// The file's name must be the item's 24 hexadecimal digits (and ".velq"). With --shot the
// window is grabbed into FILE once N pictures were painted, and the program ends.
#include "VHarness.h"
#include "app/Config.h"
#include "library/PlaySetup.h"
#include "media/CacheName.h"
#include "media/Decoder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {
bool ItemOf(const QString& path, MediaItem& item) {
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    const bool low = base.endsWith('L');
    if (low) base.chop(1);
    const QByteArray id = QByteArray::fromHex(base.toLatin1());
    QFile f(path);
    if (id.size() != 12 || !f.open(QIODevice::ReadOnly)) return false;
    char variant = 0;
    if (!f.getChar(&variant)) return false;
    const int header = CacheName::HeaderLength(variant);
    if (header < 0) return false;
    item.id = id;
    item.size[0] = info.size() - header;
    item.hosts[0] = 1;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vharness"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"gpu", "Use the OpenGL surface."},
        {"quality", "Scaler of the software path: 1 bicubic, 2 bilinear, 3 neighbour.", "n", "1"},
        {"rate", "Playback rate, 0.5 to 4.", "r", "1"},
        {"size", "Window size.", "WxH", "960x540"},
        {"seek", "Second to start at.", "s", "0"},
        {"shot", "Grab the window into this PNG file and quit.", "file"},
        {"shot-after", "Pictures painted before the grab.", "n", "25"},
        {"quit", "Quit at the end of the media."},
    });
    parser.addPositionalArgument("file", "The cache file (.velq) to play.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);
    const QString path = parser.positionalArguments().first();
    MediaItem item;
    if (!ItemOf(path, item)) {
        std::fprintf(stderr, "vharness: %s is not a cache file named after its item\n",
                     qPrintable(path));
        return 1;
    }

    // No database: the settings the engine reads are set here, for this run only.
    Config config;
    config.vgpu = parser.isSet("gpu");
    config.vquality = parser.value("quality").toInt();
    config.pcont = false;

    Decoder decoder;
    decoder.SetCourse(QFileInfo(path).absolutePath(), QString());
    decoder.SetRate(parser.value("rate").toDouble());
    VHarness window(decoder, config.vgpu);
    const QStringList size = parser.value("size").split('x');
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.show();

    int code = 0;
    QObject::connect(&decoder, &Decoder::Error, &app, [&](int c, int v, const QString&) {
        std::fprintf(stderr, "vharness: error %d (%d)\n", c, v);
        if (parser.isSet("shot")) {
            code = 1;
            app.quit();
        }
    });
    if (parser.isSet("shot")) {
        const int after = parser.value("shot-after").toInt();
        QObject::connect(&window, &VHarness::Painted, &app, [&](int n) {
            if (n != after) return;
            // Let the surface draw the picture it was just given before grabbing.
            QTimer::singleShot(200, &app, [&] {
                if (!window.grab().save(parser.value("shot"))) code = 1;
                app.quit();
            });
        });
    }
    if (parser.isSet("quit")) {
        QObject::connect(&decoder, &Decoder::Playing, &app, [&](int second, bool) {
            if (second == -2) app.quit();
        });
    }
    const int seek = parser.value("seek").toInt();
    if (seek > 0) {
        QObject::connect(&decoder, &Decoder::Started, &app,
                         [&](const QByteArray&, int, int) { decoder.Seek(seek, 0); });
    }
    decoder.Play(item, PlaySetup::Read(item));
    const int r = app.exec();
    decoder.Stop(true);
    std::fprintf(stderr, "vharness: %d pictures painted\n", window.Paints());
    return code ? code : r;
}
