#pragma once
#include "media/MediaItem.h"
#include "player_ui/ShownItem.h"

#include <QString>

// A media item read from a complete cache file alone, for trying the player without a
// course: the file's name gives the item's identifier, its container the duration and
// whether it has pictures. The program takes no arguments, so the file comes from the
// environment (ORVANTIS_PLAY_FILE).
class DebugItem final {
public:
    static constexpr const char* kVariable = "ORVANTIS_PLAY_FILE";

    // False when path is not a cache file named after its item.
    static bool Read(const QString& path, MediaItem& media, ShownItem& shown);

    DebugItem() = delete;
};
