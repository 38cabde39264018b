#pragma once
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class SCourse;
class SCourses;

// The sidebar: the column of the main window that holds its screens, one visible at a
// time. It follows the interface language's direction, unlike the window around it.
class WSide final : public QFrame {
    Q_OBJECT
public:
    explicit WSide(QWidget* parent = nullptr);

    // Shows the open course's outline in place of the other screens.
    void OpenCourse(const QString& folder, const QJsonObject& info, const QJsonArray& data,
                    const QStringList& passed);
    // Hides every screen and shows the courses list, reloaded.
    void ShowCourses();

    SCourses* Courses() const { return courses_; }
    SCourse* Course() const { return course_; }

private:
    SCourses* courses_;
    SCourse* course_;
};
