#pragma once
#include <QString>
#include <QTextStream>

// velq course import: adds a course package to the learner's library, in the database the
// program itself opens (the per-user data folder of "Orvantis"). Safe while the program
// runs: the database is opened, written in one transaction and closed; the courses list
// shows the course when it is next shown.
class CourseImporter final {
public:
    // The process exit code: 0 imported, 1 failed (the reason on err, nothing changed).
    static int Import(const QString& package, const QString& storage, QTextStream& out,
                      QTextStream& err);

    CourseImporter() = delete;
};
