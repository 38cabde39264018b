/*
 * Turns a course's data array into a flat list of items, with segments and the top-level order
 * pointing into it by index. Build does this in one forward pass, carrying the current segment,
 * the running number and the latest prerequisite exam from entry to entry, so the order of the
 * entries decides the result. Closed later follows the prerequisite index Build stored. The
 * remaining functions format durations, rewrite picture paths in a body and pick out an item's
 * media fields.
 */
#include "course/Outline.h"

#include "course/CourseJson.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {
// Durations come from untrusted numbers: keep them within [0, INT_MAX] seconds.
int Seconds(qint64 seconds) {
    if (seconds < 0) return 0;
    // The smaller value is taken in 64 bits, before the cast, so a huge duration ends at INT_MAX
    // instead of wrapping.
    return int(qMin<qint64>(seconds, std::numeric_limits<int>::max()));
}

Chapters ReadChapters(const QJsonArray& marks) {
    Chapters chapters;
    chapters.reserve(marks.size());
    // A malformed mark still adds a chapter, with an empty name and time 0, so chapters keep the
    // count and order of marks.
    for (const QJsonValue& v : marks) {
        const QJsonObject mark = CourseJson::Object(v);
        chapters.append(Chapter{CourseJson::Text(mark.value(QLatin1String("name"))),
                                CourseJson::Number(mark.value(QLatin1String("time")))});
    }
    return chapters;
}

// Entries without a language or a name are skipped; a language named twice keeps its first.
QVector<CaptionRef> ReadCaptions(const QJsonArray& caps) {
    QVector<CaptionRef> refs;
    for (const QJsonValue& v : caps) {
        const QJsonObject cap = CourseJson::Object(v);
        const CaptionRef ref{CourseJson::Text(cap.value(QLatin1String("lang"))),
                             CourseJson::Text(cap.value(QLatin1String("name")))};
        // Checked before the duplicate test, so an entry with a language but no name doesn't block
        // a later complete entry for that language.
        if (ref.lang.isEmpty() || ref.name.isEmpty()) continue;
        if (std::any_of(refs.cbegin(), refs.cend(),
                        [&](const CaptionRef& r) { return r.lang == ref.lang; }))
            continue;
        refs.append(ref);
    }
    return refs;
}
} // namespace

// Size and host stay paired by slot: size[i] belongs with hosts[i].
MediaItem Outline::Item::Media() const {
    MediaItem media;
    media.id = id;
    for (int i = 0; i < 2; ++i) {
        media.size[i] = size[i];
        media.hosts[i] = hosts[i];
    }
    return media;
}

Outline Outline::Build(const QJsonArray& data, const QStringList& passed) {
    // Compared as decoded bytes, so the case of the hex digits does not matter.
    QSet<QByteArray> passedIds;
    for (const QString& hex : passed) {
        const QByteArray id = QByteArray::fromHex(hex.toLatin1());
        // A string without hex digits decodes to no bytes; it is dropped, so it can't match an
        // exam that has no id.
        if (!id.isEmpty()) passedIds.insert(id);
    }

    Outline outline;
    // -1 means no segment yet: items before the first one go straight into top. Once a segment has
    // opened, every later item belongs to the latest one.
    int segment = -1;
    int prerequisite = -1;
    int counter = 0;
    for (const QJsonValue& value : data) {
        const QJsonObject entry = CourseJson::Object(value);
        const QString type = CourseJson::Text(entry.value(QLatin1String("type")));
        // A missing or malformed stat also reads 0 and drops the entry. This skip and the next
        // come before the counter, so neither uses up a number; a dropped segment leaves its items
        // in the segment before it.
        if (CourseJson::Number(entry.value(QLatin1String("stat"))) == 0) continue;
        const bool media = type == QLatin1String("vid") || type == QLatin1String("aud");
        const QJsonArray cdn = CourseJson::Array(entry.value(QLatin1String("cdn")));
        if (media && cdn.isEmpty()) continue;

        if (type == QLatin1String("seg")) {
            Segment s;
            s.id = CourseJson::Id(entry.value(QLatin1String("_id")));
            s.name = CourseJson::Text(entry.value(QLatin1String("name")));
            s.desc = CourseJson::Text(entry.value(QLatin1String("desc")));
            segment = outline.segments.size();
            outline.segments.append(s);
            outline.top.append(Top{true, segment});
            continue;
        }

        // Numbers start at 1 and run on across segments. A video, an entry of unknown type and a
        // text give items numbered 1 and 3.
        ++counter;
        const bool text = type == QLatin1String("txt") || type == QLatin1String("dls");
        const bool exam = type == QLatin1String("exm");
        if (!media && !text && !exam) continue; // its number stays used

        Item item;
        item.entry = entry;
        item.type = type;
        item.kind = media ? kMedia : text ? kText : kExam;
        item.number = counter;
        item.id = CourseJson::Id(entry.value(QLatin1String("_id")));
        item.name = CourseJson::Text(entry.value(QLatin1String("name")));
        item.desc = CourseJson::Text(entry.value(QLatin1String("desc")));
        item.segment = segment;
        // The latest prerequisite exam before this item, or -1.
        item.prerequisite = prerequisite;
        item.audio = type == QLatin1String("aud");
        if (media) {
            // Media time is in milliseconds and the division drops the rest: 90500 gives 90
            // seconds.
            item.seconds = Seconds(CourseJson::Number64(entry.value(QLatin1String("time"))) / 1000);
            item.img = CourseJson::Text(entry.value(QLatin1String("img")));
            const QJsonArray size = CourseJson::Array(entry.value(QLatin1String("size")));
            for (int i = 0; i < 2; ++i) {
                item.size[i] = CourseJson::Number64(size.at(i)); // absent reads 0
                item.hosts[i] = CourseJson::Number(cdn.at(i));
            }
            item.chapters = ReadChapters(CourseJson::Array(entry.value(QLatin1String("items"))));
            item.caps = ReadCaptions(CourseJson::Array(entry.value(QLatin1String("caps"))));
        } else if (text) {
            // Text time is in minutes. It is widened before multiplying, since 40000000 minutes
            // would overflow an int; Seconds then caps the result.
            item.seconds =
                Seconds(qint64(CourseJson::Number(entry.value(QLatin1String("time")))) * 60);
            item.body = CourseJson::Text(entry.value(QLatin1String("text")));
        } else {
            const QJsonObject rules = CourseJson::Object(entry.value(QLatin1String("exam")));
            item.mark = CourseJson::Number(rules.value(QLatin1String("mark")));
            item.minutes = CourseJson::Number(rules.value(QLatin1String("time")));
            item.wait = CourseJson::Number(rules.value(QLatin1String("wait")));
            item.preq = CourseJson::Number(rules.value(QLatin1String("preq"))) != 0;
            item.online = CourseJson::Number(rules.value(QLatin1String("online"))) != 0;
            item.questions = CourseJson::Array(entry.value(QLatin1String("items")));
            item.seconds = Seconds(qint64(item.minutes) * 60);
            item.passed = !item.id.isEmpty() && passedIds.contains(item.id);
        }

        const int index = outline.items.size();
        outline.items.append(item);
        // Indexes rather than pointers, because they stay valid while the lists grow.
        if (segment >= 0)
            outline.segments[segment].items.append(index);
        else
            outline.top.append(Top{false, index});
        // Set only after the item is stored, so an exam never waits for itself: it keeps the
        // earlier exam as its own prerequisite, and the items after it get this one.
        if (exam && item.preq) prerequisite = index;
    }
    return outline;
}

// Seconds as h:mm:ss without the leading zero hour, and without the first zero of the minutes
// then: 3725 gives 1:02:05, 754 gives 12:34, 330 gives 5:30 and 45 gives 0:45. Zero or less gives
// no text.
QString Outline::DurationText(int seconds) {
    if (seconds <= 0) return QString();
    // Hours keep counting past 23: a day-long item reads 25:00:00, not 1:00:00.
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600)
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    static const QRegularExpression leading(QStringLiteral("^0:0?"));
    return text.remove(leading);
}

QString Outline::RewriteImages(const QString& body, const QString& imageFolder) {
    // The replacement works on a copy and doesn't search the text it inserts, so a folder whose
    // own path holds "/img" is put in once.
    return QString(body).replace(QLatin1String("/img"), imageFolder, Qt::CaseSensitive);
}

// An item is closed while its prerequisite exam isn't passed. Only that one exam is looked at, not
// the exams before it. An index out of range, or an item without a prerequisite, counts as open.
bool Outline::Closed(int item) const {
    if (item < 0 || item >= items.size()) return false;
    const int p = items[item].prerequisite;
    return p >= 0 && p < items.size() && !items[p].passed;
}
