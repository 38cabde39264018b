#include "course/CourseHost.h"

#include <QWidget>

CourseHost* CourseHost::Of(const QWidget* widget) {
    return widget ? dynamic_cast<CourseHost*>(widget->window()) : nullptr;
}

// The library's calls do nothing in a host that shows no library.
void CourseHost::Course(const QByteArray&, const QByteArray&, bool) {}

bool CourseHost::DbError(const QSqlError&) {
    return false;
}

void CourseHost::ShowCourses() {}

