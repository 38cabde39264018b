#include "window/WSide.h"

#include "app/Config.h"
#include "course/SCourse.h"
#include "library/SCourses.h"

#include <QVBoxLayout>

WSide::WSide(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("side"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    const Config* config = Config::Get();
    setLayoutDirection(!config || config->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses_ = new SCourses(this);
    course_ = new SCourse(this);
    layout->addWidget(courses_);
    layout->addWidget(course_);
    courses_->Reload();
}

void WSide::OpenCourse(const QString& folder, const QJsonObject& info, const QJsonArray& data,
                       const QStringList& passed) {
    courses_->HideForCourse();
    course_->Load(folder, info, data, passed);
}

void WSide::ShowCourses() {
    course_->hide();
    courses_->Reload();
}
