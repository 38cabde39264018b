#pragma once
#include "library/Note.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The learner's notes ("notes" rows): every read and write of the table goes through
// here. A course is keyed by its enrolment and course identifiers. Interface thread, the
// default database connection.
class NoteStore final {
public:
    // The new note's id; 0 when it could not be stored.
    static qint64 Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& item,
                      int second, const QString& text);
    static bool Edit(qint64 id, const QString& text);
    static bool Remove(qint64 id);
    // The course's notes by item, then by second, then in the order they were made.
    static QList<Note> Course(const QByteArray& lid, const QByteArray& cid);
    // One item's notes of the course, by second.
    static QList<Note> Item(const QByteArray& lid, const QByteArray& cid, const QByteArray& item);

    NoteStore() = delete;
};
