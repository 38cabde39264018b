#pragma once
#include <QString>

// The process-wide register of cache files that have a writer. A cache file is appended to
// by one writer at a time: the streaming fetcher of the playing item, or the download
// worker. A writer claims the file before it opens it for writing and releases it once the
// file is closed; a second writer finds it claimed and waits or gives up. Readers that must
// not see a file while it is being written (whole-file checks, deletion) wait until it is
// free. Paths are compared in their absolute, clean form. Any thread.
class CacheFiles final {
public:
    // Claims the file for owner. True when it was free or is already owner's.
    static bool Claim(const QString& path, const void* owner);
    // Gives up owner's claim; wakes whoever waits for the file. A claim that is not
    // owner's stays.
    static void Release(const QString& path, const void* owner);
    // Whether some writer holds the file.
    static bool Claimed(const QString& path);
    // Waits until no writer holds the file, for at most ms milliseconds. True when free.
    static bool WaitFree(const QString& path, int ms);

    CacheFiles() = delete;
};
