/*
 * Builds cache file names from media identifiers and gives header lengths by variant.
 */
#include "media/CacheName.h"

QString CacheName::Base(const QByteArray& id, bool low) {
    QString name = QString::fromLatin1(id.toHex());
    if (low) name += QLatin1Char('L');
    return name;
}

QString CacheName::File(const QByteArray& id, bool low) {
    return Base(id, low) + QStringLiteral(".velq");
}

int CacheName::HeaderLength(int variant) {
    // A negative variant must be refused here: -2 is even and would otherwise get 186.
    if (variant < 0 || variant > kNewestVariant) return -1;
    return (variant % 2 == 0) ? 186 : 184;
}
