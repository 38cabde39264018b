#pragma once
#include <functional>

class QByteArray;
class QSqlError;
class QString;
class QWidget;
class WContent;
class WExam;
class WMedia;

// What the rows and panes of the course screen ask of the main window. The rows look up
// their top-level window and call it directly; the main window implements this.
class CourseHost {
public:
    virtual ~CourseHost() = default;

    // Show or play the row's item.
    virtual void Select(WContent* item) = 0;
    // Queue the media row's file (variant 0) or its low-complexity variant (1).
    virtual void AddDownload(WMedia* item, int variant) = 0;
    // Remove the media row's cache files (both variants).
    virtual void DeleteMedia(WMedia* item) = 0;
    // Close the open course; type not 0 shows that error.
    virtual void Leave(int type, int value, const QString& text) = 0;
    // Open a course of the library (flag: see the courses screen).
    virtual void Course(const QByteArray& lid, const QByteArray& cid, bool flag);
    // Reports a failed statement; false, and nothing shown, when error is no error.
    virtual bool DbError(const QSqlError& error);
    // Return the sidebar to the courses list, reloading it.
    virtual void ShowCourses();
    // Ask the course server how many seconds the exam's retake must still wait; done
    // receives the network error (0 none) and the seconds.
    virtual void ExamWait(const QByteArray& exam, const std::function<void(int error, int seconds)>& done);
    // Report an attempt of the exam, and remember the exam when it is now passed.
    virtual void ExamResult(WExam* exam, const QByteArray& payload);

    // The host of widget's top-level window, or null when that window is none.
    static CourseHost* Of(const QWidget* widget);
};
