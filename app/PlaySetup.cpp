/*
 * Copies the preferences a play needs out of Config into a separate value and adds the stored
 * resume position, so later setting changes do not reach that copy.
 */
#include "app/PlaySetup.h"

#include "app/Config.h"
#include "media/MediaItem.h"

#include <QSqlQuery>
#include <QVariant>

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
    if (config->pcont) {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
        q.addBindValue(item.id);
        // Without a stored row, resume keeps the value PlaySettings starts with.
        if (q.exec() && q.next()) s.resume = q.value(0).toInt();
    }
    return s;
}
