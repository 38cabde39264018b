/*
 * Sizes up a cache file from its length and first byte, which selects the header length, and
 * throws when that variant is too new.
 */
#include "media/FileFetcher.h"

#include "media/CacheName.h"
#include "media/EX.h"
#include "media/Errors.h"

#include <QFile>
#include <QMutexLocker>

bool FileFetcher::Start(QFile& file, const QString& /*name*/, qint64 size, int /*hostMask*/) {
    headerReady_ = false;
    const qint64 n = file.size();
    int variant = CacheName::kNewestVariant;
    if (n > 0) {
        QMutexLocker locker(&lock_);
        char first = 0;
        if (file.seek(0) && file.getChar(&first)) variant = static_cast<signed char>(first);
    }
    if (variant > CacheName::kNewestVariant) Fail(Err::kNeedsNewerApp);
    present_ = n;
    const int header = CacheName::HeaderLength(variant);
    // Nothing will arrive: whatever header there is, is all there will be.
    headerReady_ = header > 0 && n >= header;
    // With size 1000 and a 16-byte header, 16 bytes are enough; with no positive header length,
    // 1000 are needed.
    return headerReady_ || n >= size + qMax(header, 0);
}
