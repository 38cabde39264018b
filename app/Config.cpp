#include "app/Config.h"

#include <QSqlRecord>
#include <QVariant>

Config* Config::instance_ = nullptr;

Config::Config() {
    instance_ = this;
    QSqlQuery q;
    if (q.exec(QStringLiteral("SELECT * FROM configs"))) {
        const int keyCol = q.record().indexOf(QStringLiteral("key"));
        const int valCol = q.record().indexOf(QStringLiteral("val"));
        while (q.next()) {
            const QString key = q.value(keyCol).toString();
            const QVariant val = q.value(valCol);
            const int num = val.toInt(); // text that is not a number gives 0
            if (key == QLatin1String("plang"))
                plang = val.toString();
            else if (key == QLatin1String("ppause"))
                ppause = num != 0;
            else if (key == QLatin1String("pcont"))
                pcont = num != 0;
            else if (key == QLatin1String("prate"))
                prate = num;
            else if (key == QLatin1String("pratea"))
                pratea = num != 0;
            else if (key == QLatin1String("pgain"))
                pgain = num;
            else if (key == QLatin1String("pcache"))
                pcache = num;
            else if (key == QLatin1String("precs"))
                precs = val.toByteArray();
            else if (key == QLatin1String("dlfrom"))
                dlfrom = num;
            else if (key == QLatin1String("dltill"))
                dltill = num;
            else if (key == QLatin1String("vlow"))
                vlow = num != 0;
            else if (key == QLatin1String("vhwd"))
                vhwd = num != 0;
            else if (key == QLatin1String("vgpu"))
                vgpu = num != 0;
            else if (key == QLatin1String("vapi"))
                vapi = val.toString();
            else if (key == QLatin1String("vquality"))
                vquality = num;
            else if (key == QLatin1String("adevice"))
                adevice = val.toString();
            else if (key == QLatin1String("arate"))
                arate = num;
            else if (key == QLatin1String("asample"))
                asample = val.toString();
            else if (key == QLatin1String("amono"))
                amono = num;
            else if (key == QLatin1String("aamp"))
                aamp = num;
        }
    }
    // The clamps also apply to the defaults, so a missing value stays in range.
    pcache = pcache > 100 ? 100 : (pcache < 2 ? 1 : pcache);
    vquality = vquality > 3 ? 3 : (vquality < 2 ? 1 : vquality);
}

void Config::SaveBytes(const QString& key, const QByteArray& value) {
    query_.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query_.addBindValue(key);
    query_.addBindValue(value);
    query_.exec(); // a failed write is not reported; the in-memory value stays changed
}

void Config::Save(const QString& key, const QString& text) {
    SaveBytes(key, text.toUtf8());
}

void Config::Save(const QString& key, int value) {
    SaveBytes(key, QByteArray::number(value));
}

void Config::SetLanguage(const QString& name) {
    plang = name;
    Save(QStringLiteral("plang"), name);
}
