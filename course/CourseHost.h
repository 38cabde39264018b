#pragma once

class QByteArray;
class QSqlError;
class QWidget;

// What the courses list and its cards ask of the main window. The cards look up their
// top-level window and call it directly; the main window implements this.
class CourseHost {
public:
    virtual ~CourseHost() = default;

    // Open a course of the library (flag: see the courses screen).
    virtual void Course(const QByteArray& lid, const QByteArray& cid, bool flag);
    // Reports a failed statement; false, and nothing shown, when error is no error.
    virtual bool DbError(const QSqlError& error);
    // Return the sidebar to the courses list, reloading it.
    virtual void ShowCourses();

    // The host of widget's top-level window, or null when that window is none.
    static CourseHost* Of(const QWidget* widget);
};
