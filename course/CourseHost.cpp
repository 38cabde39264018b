#include "course/CourseHost.h"

#include <QWidget>

CourseHost* CourseHost::Of(const QWidget* widget) {
    return widget ? dynamic_cast<CourseHost*>(widget->window()) : nullptr;
}
