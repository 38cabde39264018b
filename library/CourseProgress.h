#pragma once
#include "course/Outline.h"
#include "library/WatchedStore.h"

#include <QByteArray>

// The done rules over what the learner has taken in: a media item is done at 90 % of it
// watched, a text item once opened, an exam once passed. Shares are in permille, so that
// the rules and the bars agree to the unit. Interface thread (it reads the database).
class CourseProgress final {
public:
    static constexpr int kDone = 900; // permille

    struct Count {
        int done = 0;
        int total = 0;
        // Whole per cent, rounded down: 100 only when everything is done.
        int Percent() const { return total > 0 ? done * 100 / total : 0; }
    };

    // The share of a media item of seconds that set covers. Its length counts in the
    // units of the set, rounded as the stretches are, so that watching to the end covers
    // it whole.
    static int Share(const WatchedStore::Intervals& set, int seconds);
    // The share an item's row shows: a media item's watched share; 1000 for a text item
    // once opened and for an exam once passed, 0 before.
    static int Share(const Outline::Item& item);
    static bool Done(const Outline::Item& item) { return Share(item) >= kDone; }
    static Count Of(const Outline& outline);
    // A course of the library, from its stored document and the exams its enrolment has
    // passed; nothing counted when the row cannot be read.
    static Count OfCourse(const QByteArray& lid, const QByteArray& cid);

    CourseProgress() = delete;
};
