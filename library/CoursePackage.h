#pragma once
#include <QString>

// A course package: a folder that a publisher builds (velq course build) and a learner
// imports. It holds "course.json" (the enrolment and course identifiers, the access
// digest, "sync", the user object, and the course's "info" and "data"), the course's cache
// files named as the player names them, and a "data" folder with the pictures.
class CoursePackage final {
public:
    // Checks everything in the package first (identifiers, digest, JSON, every cache file
    // through the container reader, sizes against the outline), then adds or updates the
    // course in the database and copies the cache files and pictures into storage (the
    // default folder of the course when empty). On any failure nothing is changed and
    // error says what is wrong. lid and cid receive the course's key.
    static bool Import(const QString& package, const QString& storage, QString* error,
                       QByteArray* lid = nullptr, QByteArray* cid = nullptr);

    CoursePackage() = delete;
};
