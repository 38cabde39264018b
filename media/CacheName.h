#pragma once
#include <QByteArray>
#include <QString>

// Names and header blocks of the cache files that hold course media in a course's
// storage folder. Every part that opens, fetches or deletes a cache file takes its name
// from here, so the streaming fetcher and the download queue meet on the same file.
class CacheName final {
public:
    // The highest header variant this program reads; new files are asked for in it.
    static constexpr int kNewestVariant = 3;
    // Bytes read to find the header block; a block is never shorter than kShortestHeader.
    static constexpr int kHeaderProbe = 186;
    static constexpr int kShortestHeader = 184;

    // The media identifier (12 bytes) as 24 lower-case hex digits, then "L" for the
    // low-complexity variant. The download path uses this form.
    static QString Base(const QByteArray& id, bool low);
    // Base + ".velq": the file's name in the storage folder.
    static QString File(const QByteArray& id, bool low);
    // Length of the header block for a variant byte: 186 for 0 and 2, 184 for 1 and 3,
    // -1 for a variant this program does not read.
    static int HeaderLength(int variant);
};
