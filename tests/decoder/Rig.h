#pragma once
#include "media/MediaItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Decoder;

// Media items made at test time: ffmpeg makes an MP4, the velq tool packs it into a cache
// file named after the item in the course folder.
namespace Rig {
QString Folder();
// ffmpegInput: the lavfi inputs and codec options, e.g. {"-f","lavfi","-i","sine=..."}.
MediaItem Make(int number, const QStringList& ffmpegArgs, bool audioOnly);
// The ffmpeg arguments of a lesson: the lavfi video source (a small test picture by
// default) with a 1 kHz tone, H.264 with a key frame every second and AAC.
QStringList Clip(int seconds, const QString& video = QStringLiteral("testsrc=size=160x90:rate=25"));
// A course document's entry for a packed video item.
QJsonObject MediaEntry(const MediaItem& item, const QString& name, int seconds);
QString PathOf(const MediaItem& item);
// Header block length of the packed files (variant 3).
constexpr int kHeader = 184;

struct Sample {
    qint64 offset; // file offset of the flag byte
    qint64 size;   // flag byte + payload
    bool audio;
};
// The samples of a cache file, from its sample table.
QList<Sample> Samples(const QString& path);
bool Patch(const QString& path, qint64 offset, const QByteArray& bytes);
// Runs pred with the event loop turning until it holds or ms pass.
bool WaitFor(const std::function<bool()>& pred, int ms);
} // namespace Rig

// Everything the Decoder signals, as received on the test's thread.
class Events final : public QObject {
    Q_OBJECT
public:
    explicit Events(Decoder& decoder);

    struct Play {
        int second;
        bool afterSeek;
    };
    QList<Play> playing;
    QList<QList<int>> errors; // code, value
    QList<QByteArray> started;
    QList<int> downloading;
    QList<double> loading;

    bool HasPlaying(int second, bool afterSeek) const;
    int IndexOf(int second, bool afterSeek, int from = 0) const;
    void Clear();
};
