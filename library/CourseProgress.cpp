/*
 * Works out how much of an item, an outline or a stored course is finished. OfCourse reads the
 * course row and the enrolment's passed exams, builds the outline from them and hands it to Of,
 * which counts the items that Done accepts by their Share.
 */
#include "library/CourseProgress.h"

#include "course/CourseJson.h"
#include "library/CourseLibrary.h"

#include <QSqlError>
#include <cmath>

// Lengths are counted in units of 5 seconds: 62 s gives 12 units, so 11 covered make 916 permille,
// which is done, and 10 make 833, which is not. A length of 2 s rounds to 0 units, and the early
// return avoids dividing by it.
int CourseProgress::Share(const WatchedStore::Intervals& set, int seconds) {
    const int units = int(std::lround(seconds / 5.0));
    if (units <= 0) return 0;
    return WatchedStore::Covered(set, units) * 1000 / units;
}

int CourseProgress::Share(const Outline::Item& item) {
    switch (item.kind) {
    case Outline::kMedia:
        return Share(WatchedStore::Watched(item.id), item.seconds);
    case Outline::kText:
        return WatchedStore::Opened(item.id) ? 1000 : 0;
    case Outline::kExam:
        return item.passed ? 1000 : 0;
    case Outline::kNone:
        break;
    }
    return 0;
}

CourseProgress::Count CourseProgress::Of(const Outline& outline) {
    Count count;
    for (const Outline::Item& item : outline.items) {
        ++count.total;
        if (Done(item)) ++count.done;
    }
    return count;
}

CourseProgress::Count CourseProgress::OfCourse(const QByteArray& lid, const QByteArray& cid) {
    CourseLibrary::Row row;
    QSqlError error;
    // A database error and a missing row both end here, and the error is not passed on.
    if (!CourseLibrary::Read(lid, cid, &row, &error)) return Count();
    QStringList passed;
    const QJsonObject user = CourseLibrary::User(lid);
    for (const QJsonValue& exam : CourseJson::Array(user.value(QStringLiteral("exams"))))
        passed << CourseJson::Text(exam);
    return Of(Outline::Build(CourseJson::Data(row.data), passed));
}
