#pragma once
#include "media/FetchState.h"

#include <QString>

class QFile;

// The Decoder's side of the fetcher that fills an item's cache file while it plays. The
// streaming fetcher implements it over HTTP; FileFetcher serves files already whole.
// Start runs on the Decoder's thread; the state is read there while the fetcher writes it.
class MediaFetcher : public FetchState {
public:
    // Takes the play's cache file; name is the file's name without extension. Returns
    // whether the header block is on disk. Throws EX 581 for a variant byte above 3,
    // EX 14 when the volume lacks room for the missing bytes.
    virtual bool Start(QFile& file, const QString& name, qint64 size, int hostMask) = 0;
    // The header block is on disk.
    virtual bool HeaderReady() const = 0;
    // A request is in progress or being retried.
    virtual bool Active() const = 0;
    // Teardown: stop fetching for this play (done flag set, the request aborted). The
    // Decoder then waits until Active is false before closing the file.
    virtual void Finish() = 0;
    // The course's download base, before items of the course are played.
    virtual void SetBase(const QString& base) = 0;
};
