#pragma once
#include <QString>

// Writes a complete cache file from an MP4 that holds AAC audio and, optionally, H.264
// video: the header block for the variant, then the velq container with the samples
// interleaved in decode order. Publisher's side: it reads the MP4 with libavformat.
class VelqPacker final {
public:
    struct Options {
        int variant = 3;
        bool audioOnly = false;
    };

    // Empty on success, otherwise what went wrong.
    static QString Pack(const QString& input, const QString& output, const Options& options);
};
