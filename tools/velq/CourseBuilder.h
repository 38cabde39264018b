#pragma once
#include <QString>
#include <QTextStream>

// velq course build: makes a course package from a publisher's description of a course.
//
// The description is course.json as a package holds it ("lid", "cid", "digest", "sync",
// "user", "info", "data"), with two differences: a "vid" or "aud" entry names its media
// with "file" (an MP4 or M4A with AAC audio and, for video, H.264; a path relative to the
// description), and "pictures" may name the folder that holds the pictures (relative to
// the description; its own folder when absent). The builder packs each media file into a
// cache file named by the entry's "_id" and fills in "_id" (a new random identifier when
// there is none, for every entry and exam question), "size", "time" and "cdn" (when
// absent); it copies every picture the document names into the package's "data" folder.
// A media entry may name caption files by language, "captions": {"en": "intro.en.vtt"}
// (WebVTT or SubRip, relative to the description): each must read as captions, is copied
// into "data" as "<_id>.<lang>.vtt" (".srt") and named in the entry's "caps".
class CourseBuilder final {
public:
    // The process exit code: 0 built, 1 failed (the reason on err).
    static int Build(const QString& source, const QString& outDir, QTextStream& out,
                     QTextStream& err);

    CourseBuilder() = delete;
};
