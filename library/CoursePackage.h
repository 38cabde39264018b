#pragma once
#include "course/Outline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A course package: a folder that a publisher builds (velq course build) and a learner
// imports. It holds "course.json" (the enrolment and course identifiers, the access
// digest, "sync", the user object, and the course's "info" and "data"), the course's cache
// files named as the player names them, and a "data" folder with the pictures and the
// caption files its media items name ("caps").
//
// course.json: {"lid": 24 hex digits, "cid": 24 hex digits, "digest": 32 hex digits,
//               "sync": whole number, "user": {...}, "info": {...}, "data": [...]}
// A cache file is required for every media item that the outline shows (and for its
// low-complexity variant when the item's second size is not 0).
class CoursePackage final {
public:
    static constexpr const char* kCourseFile = "course.json";

    // Checks everything in the package first (identifiers, digest, JSON, every cache file
    // through the container reader, sizes against the outline), then adds or updates the
    // course in the database and copies the cache files and pictures into storage (the
    // default folder of the course when empty). On any failure nothing is changed and
    // error says what is wrong. lid and cid receive the course's key, updated whether the
    // course was in the library already.
    // An update keeps the course's opening time and, when no storage is given, its folder;
    // an enrolment that already has a user object keeps it (the learner's passed exams).
    static bool Import(const QString& package, const QString& storage, QString* error,
                       QByteArray* lid = nullptr, QByteArray* cid = nullptr,
                       bool* updated = nullptr);

    // Opens a cache file through the player's own byte source and container reader. Empty
    // when it is a whole cache file whose container holds size bytes (any size when size
    // is negative), else what is wrong with it. seconds receives the container's duration.
    static QString CheckCacheFile(const QString& path, qint64 size, qint64* containerSize = nullptr,
                                  int* seconds = nullptr);
    // Every picture the document names: the course's "img", and in the outline, walked
    // into "items", every "img" and every name in "imgs". In order, without repeats.
    static QStringList Pictures(const QJsonObject& info, const QJsonArray& data);
    // Empty when every caption file the media item names is a plain name in dataFolder,
    // there, and read as captions; else what is wrong.
    static QString CheckCaptions(const QString& dataFolder, const Outline::Item& item);
    // Whether a picture name from a document is a plain file name that stays inside the
    // image folder (no separators, no "." or "..", no control characters).
    static bool SafeName(const QString& name);
    // The package folder that a path names: the path itself, or the folder of a file
    // named course.json (a file manager may hand over either). Anything else is returned
    // as it is, for the import to say what is wrong with it.
    static QString FolderOf(const QString& path);

    CoursePackage() = delete;
};
