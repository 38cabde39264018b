#include "library/PlaySetup.h"

#include "app/Config.h"
#include "library/ProgressStore.h"
#include "media/MediaItem.h"

PlaySettings PlaySetup::Read(const MediaItem& item) {
    PlaySettings s;
    const Config* config = Config::Get();
    if (!config) return s;
    s.pcache = config->pcache;
    s.vlow = config->vlow;
    s.vgpu = config->vgpu;
    s.vhwd = config->vhwd;
    s.vquality = config->vquality;
    s.adevice = config->adevice;
    s.arate = config->arate;
    s.asample = config->asample;
    s.amono = config->amono != 0;
    s.aamp = config->aamp;
    if (config->pcont) s.resume = ProgressStore::Position(item.id);
    return s;
}
