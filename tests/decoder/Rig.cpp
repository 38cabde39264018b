/*
 * Makes packed media files for decoder tests, reads them back and records what a Decoder emits.
 * Make runs ffmpeg and then the packing tool through Run, and PathOf works out the file's place
 * from the item's id, so no list of files is kept. Samples turns such a file's table into byte
 * offsets of the kind Patch takes. Events is filled through queued signals, so its lists grow
 * while an event loop turns, as it does in WaitFor.
 */
#include "Rig.h"

#include "media/CacheName.h"
#include "media/Decoder.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QThread>

extern "C" {
#include <libavutil/frame.h>
}

namespace Rig {

QString Folder() {
    const QString dir = qEnvironmentVariable("ORV_TEST_TMP", QDir::tempPath()) + "/course";
    QDir().mkpath(dir);
    return dir;
}

// True needs a normal exit with code 0 within 120 seconds, so a program that cannot be started
// gives false. Its error text goes straight to the test's stderr.
static bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

MediaItem Make(int number, const QStringList& ffmpegArgs, bool audioOnly) {
    MediaItem item;
    // The number becomes the twelfth byte, so 0 to 255 give distinct ids and 256 would repeat 0.
    item.id = QByteArray(11, '\x5a') + char(number);
    item.hosts[0] = 1;
    const QString mp4 = Folder() + QStringLiteral("/src%1.mp4").arg(number);
    QStringList args{"-y", "-v", "error"};
    args << ffmpegArgs << mp4;
    // When either step fails, the item is returned before size[0] has been set from the packed
    // file.
    if (!Run("ffmpeg", args)) return item;
    QStringList pack{"pack", mp4, PathOf(item)};
    if (audioOnly) pack << "--audio-only";
    if (!Run(QStringLiteral(VELQ_TOOL), pack)) return item;
    item.size[0] = QFileInfo(PathOf(item)).size() - kHeader;
    return item;
}

QString PathOf(const MediaItem& item) {
    return Folder() + "/" + CacheName::File(item.id, false);
}

QList<Sample> Samples(const QString& path) {
    QList<Sample> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray all = f.readAll();
    QDataStream in(all);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(kHeader + 4);
    quint8 reserved, video;
    quint32 seconds, audio, videoCount = 0;
    quint16 format, la, channels, rate;
    in >> reserved >> video >> seconds >> audio >> format >> la;
    in.skipRawData(la);
    in >> channels >> rate;
    if (video) {
        quint16 vf, lv, w, h;
        in >> videoCount >> vf >> lv;
        in.skipRawData(lv);
        in >> w >> h;
    }
    QList<QPair<quint32, bool>> rows;
    for (quint32 i = 0; i < audio + videoCount; ++i) {
        quint8 lead;
        in >> lead;
        // The high nibble gives the width of the big-endian size: 1 to 3 bytes, or 4 for other
        // codes. A low nibble of 0 marks audio. So 0x21 followed by 0x01 0x2c is a 300-byte sample
        // that is not audio.
        const int code = lead >> 4;
        const int width = code >= 1 && code <= 3 ? code : 4;
        quint32 size = 0;
        for (int k = 0; k < width; ++k) {
            quint8 b;
            in >> b;
            size = (size << 8) | b;
        }
        rows.append({size, (lead & 0x0f) == 0});
    }
    // The samples lie back to back behind the table, so the first starts where reading stopped.
    qint64 offset = in.device()->pos();
    for (const auto& r : rows) {
        out.append({offset, qint64(r.first), r.second});
        offset += r.first;
    }
    return out;
}

bool Patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile f(path);
    // ReadWrite does not truncate, so the bytes around the patched range stay as they are.
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(bytes) == bytes.size();
}

bool WaitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one met during the last turn still counts.
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The tone source has no end of its own, so -t sets the length. The 25-picture key frame interval
// equals one second only for video at 25 pictures a second.
QStringList Clip(int seconds, const QString& video) {
    return {"-f",       "lavfi",
            "-i",       video,
            "-f",       "lavfi",
            "-i",       "sine=frequency=1000:sample_rate=48000",
            "-t",       QString::number(seconds),
            "-c:v",     "libx264",
            "-bf",      "0",
            "-g",       "25",
            "-pix_fmt", "yuv420p",
            "-c:a",     "aac",
            "-shortest"};
}

QJsonObject MediaEntry(const MediaItem& item, const QString& name, int seconds) {
    return QJsonObject{{"_id", QString::fromLatin1(item.id.toHex())},
                       {"type", "vid"},
                       {"name", name},
                       {"stat", 1},
                       {"time", seconds * 1000},
                       {"size", QJsonArray{double(item.size[0]), 0}},
                       {"cdn", QJsonArray{1, 0}}};
}

} // namespace Rig

// Queued connections run these lambdas on this object's thread, so the lists need no lock even if
// the Decoder signals from another one.
Events::Events(Decoder& d) {
    connect(
        &d, &Decoder::Playing, this,
        [this](int s, bool a) {
            playing.append({s, a});
        },
        Qt::QueuedConnection);
    connect(
        &d, &Decoder::Error, this,
        [this](int c, int v, const QString&) {
            errors.append({c, v});
        },
        Qt::QueuedConnection);
    connect(
        &d, &Decoder::Started, this, [this](const QByteArray& id, int, int) { started.append(id); },
        Qt::QueuedConnection);
    connect(
        &d, &Decoder::Downloading, this, [this](int s) { downloading.append(s); },
        Qt::QueuedConnection);
    connect(
        &d, &Decoder::Loading, this, [this](double f, const QString&) { loading.append(f); },
        Qt::QueuedConnection);
}

int Events::IndexOf(int second, bool afterSeek, int from) const {
    for (int i = from; i < playing.size(); ++i)
        if (playing[i].second == second && playing[i].afterSeek == afterSeek) return i;
    return -1;
}

bool Events::HasPlaying(int second, bool afterSeek) const {
    return IndexOf(second, afterSeek) >= 0;
}

// Signals queued but not yet delivered still arrive after this call and land in the emptied lists.
void Events::Clear() {
    playing.clear();
    errors.clear();
    started.clear();
    downloading.clear();
    loading.clear();
}
