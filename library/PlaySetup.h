#pragma once
#include "media/PlaySettings.h"

struct MediaItem;

// Builds what a play needs from the configuration and the item's progress record.
// Interface thread: it reads the live settings and the database.
class PlaySetup final {
public:
    // The play settings of the process-wide configuration (defaults when there is none),
    // and the stored position of the item when resuming is on.
    static PlaySettings Read(const MediaItem& item);

    PlaySetup() = delete;
};
