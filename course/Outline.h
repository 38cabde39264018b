#pragma once
#include "course/CaptionRef.h"
#include "media/MediaItem.h"
#include "player_ui/Chapter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// A course's outline, built once from the document's "data" array: which entries show,
// in which segment, with which display number and behind which prerequisite exam. The
// widgets of the course screen and the publisher's check (velq outline) both read it.
// Plain values, no widgets; the reading rules of the document live in CourseJson.
class Outline final {
public:
    enum Kind { kMedia = 0, kText = 1, kExam = 2, kNone = -1 };

    struct Segment {
        QByteArray id; // 12 bytes
        QString name;
        QString desc;       // HTML
        QVector<int> items; // indices into items, in outline order
    };

    struct Item {
        QJsonObject entry; // the document's entry, for what only one reader needs
        QString type;      // "vid", "aud", "txt", "dls", "exm"
        Kind kind = kNone;
        int number = 0; // display number
        QByteArray id;  // 12 bytes
        QString name;
        QString desc;          // HTML
        int seconds = 0;       // duration in seconds
        int segment = -1;      // index into segments, -1 at the top level
        int prerequisite = -1; // index into items of the last prerequisite exam before it
        bool audio = false;    // "aud"
        // Media: the picture shown while a sound item plays, the sizes and host masks of
        // the file and its low-complexity variant, the chapter marks.
        QString img;
        qint64 size[2] = {0, 0};
        int hosts[2] = {0, 0};
        Chapters chapters;
        // Media: the caption files it names ("caps"), one per language, in document order.
        QVector<CaptionRef> caps;
        // Text: the body as the document has it ("/img" not yet rewritten).
        QString body;
        // Exam: its rules, its questions, and whether the enrolment has passed it.
        int mark = 0;
        int minutes = 0; // "time" of the exam object
        int wait = 0;
        bool preq = false;
        bool online = false;
        QJsonArray questions;
        bool passed = false;

        // What the media engine needs of a media item: identifier, sizes, host masks.
        MediaItem Media() const;
    };

    // One element of the top level, in outline order: a segment or an item.
    struct Top {
        bool segment;
        int index; // into segments or items
    };

    // passed: the exam identifiers the enrolment has passed, as 24 hex digits.
    static Outline Build(const QJsonArray& data, const QStringList& passed);

    // The duration as shown on a row: "h:mm:ss" without a leading "0:" or "0:0"; empty for 0.
    static QString DurationText(int seconds);
    // Every "/img" in a text body replaced by the image folder's path.
    static QString RewriteImages(const QString& body, const QString& imageFolder);
    // Whether item (an index into items) is closed behind a prerequisite not yet passed.
    bool Closed(int item) const;

    QVector<Segment> segments;
    QVector<Item> items;
    QVector<Top> top;
};
