/*
 * Reads one caption file per call and sends the request's generation, item and language back with
 * its cues.
 */
#include "session/CaptionReader.h"

#include "course/CaptionFile.h"

void CaptionReader::Take(quint64 generation, int item, const QString& lang, const QString& path) {
    const CaptionFile file = CaptionFile::Read(path);
    Q_EMIT Read(generation, item, lang, file.Cues());
}
