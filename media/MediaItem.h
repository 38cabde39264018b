#pragma once
#include <QByteArray>
#include <QMetaType>

// What the media engine needs of a course's video or audio item: its identifier, and for
// the main file and its low-complexity variant the byte size and the download host mask.
// A variant size of 0 means the item has no variant.
struct MediaItem {
    QByteArray id; // 12 bytes
    qint64 size[2] = {0, 0};
    int hosts[2] = {0, 0};

    // Whether the low-complexity variant is the file to play or fetch: the learner asks
    // for it (vlow) and the item has one.
    bool UsesLow(bool vlow) const { return vlow && size[1] != 0; }
};
Q_DECLARE_METATYPE(MediaItem)
