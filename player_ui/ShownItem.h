#pragma once
#include "player_ui/Chapter.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// What the video area and its foot bar show of the media item that plays: read from the
// course document by whoever selects the item.
struct ShownItem {
    QByteArray id;      // 12 bytes
    QString name;       // the item's title
    int duration = 0;   // whole seconds
    Chapters chapters;  // in order of their start
    bool audio = false; // an audio item: no video surface, a picture instead
    QString picture;    // the item's own picture file name, may be empty
};

Q_DECLARE_METATYPE(ShownItem)
