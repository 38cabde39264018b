/*
 * Builds the player's two descriptions of an item from a cache file's name and leading bytes,
 * writing to the outputs only after the last check has passed.
 */
#include "session/DebugItem.h"

#include "media/CacheName.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

bool DebugItem::Read(const QString& path, MediaItem& media, ShownItem& shown) {
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    if (base.endsWith(QLatin1Char('L'))) return false; // the variant is not played alone
    const QByteArray id = QByteArray::fromHex(base.toLatin1());
    QFile file(path);
    // fromHex skips characters that are not hex digits, so the byte count alone does not fix the
    // name's length.
    if (id.size() != 12 || base.size() != 24 || !file.open(QIODevice::ReadOnly)) return false;
    char variant = 0;
    if (!file.getChar(&variant)) return false;
    const int header = CacheName::HeaderLength(variant);
    if (header < 0 || !file.seek(header + 4)) return false; // past the container's magic
    QDataStream in(&file);
    in.setByteOrder(QDataStream::BigEndian);
    quint8 reserved = 0, video = 0;
    quint32 seconds = 0;
    in >> reserved >> video >> seconds;
    if (in.status() != QDataStream::Ok || seconds == 0) return false;

    media = MediaItem();
    media.id = id;
    // The size counts the container alone, without the header, whose length depends on the variant
    // byte.
    media.size[0] = info.size() - header;
    media.hosts[0] = 1;
    shown = ShownItem();
    shown.id = id;
    shown.name = info.fileName();
    shown.duration = int(seconds);
    shown.audio = video == 0;
    return true;
}
