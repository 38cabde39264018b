#pragma once
#include "course/Cue.h"

#include <QString>
#include <QVector>

// A caption file (WebVTT, or SubRip) read with FFmpeg's own demuxers and decoders into
// plain-text cues sorted by their start. Reading is bounded: files above kMaxBytes are
// refused unread, at most kMaxCues cues are taken, and reading gives up after
// kMaxMillis; a malformed, empty, oversized or wrongly encoded (not UTF-8) file reads as
// not Ok, with no cues. No widgets; any thread.
class CaptionFile final {
public:
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    static constexpr int kMaxCues = 100000;
    static constexpr qint64 kMaxMillis = 5000;

    static CaptionFile Read(const QString& path);
    // The same from the file's bytes (what Read does after reading the file).
    static CaptionFile FromBytes(const QByteArray& bytes);

    bool Ok() const { return ok_; }
    const QVector<Cue>& Cues() const { return cues_; }
    // The index of the cue shown at ms: of those covering it, the one that starts last
    // (the first of them in the list on a tie); -1 when none covers it.
    int At(qint64 ms) const;

private:
    bool ok_ = false;
    QVector<Cue> cues_;
    QVector<qint64> reach_; // reach_[i]: the latest end among cues 0..i
};
