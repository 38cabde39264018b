/*
 * Runs one prepared statement per call against the notes table, with all values bound in the order
 * of their placeholders. The two listing methods differ only in their SELECT and share Read, which
 * executes the query and turns its rows into notes.
 */
#include "library/NoteStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// Reads columns by position, so each SELECT passed in must list id, item, second, text in this
// order. A failed query gives an empty list, the same as no notes.
QList<Note> Read(QSqlQuery& q) {
    QList<Note> notes;
    if (!q.exec()) return notes;
    while (q.next()) {
        Note note;
        note.id = q.value(0).toLongLong();
        note.item = q.value(1).toByteArray();
        note.second = q.value(2).toInt();
        note.text = q.value(3).toString();
        notes.append(note);
    }
    return notes;
}
} // namespace

qint64 NoteStore::Add(const QByteArray& lid, const QByteArray& cid, const QByteArray& item,
                      int second, const QString& text) {
    QSqlQuery q;
    q.prepare(
        QStringLiteral("INSERT INTO notes (lid, cid, item, second, text) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(item);
    // A negative second is stored as 0.
    q.addBindValue(qMax(second, 0));
    // Never NULL: an empty note (a bookmark) reads back as an empty text.
    q.addBindValue(text.isNull() ? QStringLiteral("") : text);
    if (!q.exec()) return 0;
    return q.lastInsertId().toLongLong();
}

bool NoteStore::Edit(qint64 id, const QString& text) {
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE notes SET text = ? WHERE id = ?"));
    q.addBindValue(text.isNull() ? QStringLiteral("") : text);
    q.addBindValue(id);
    // An UPDATE that matches no row still executes without error; the row count is what makes an
    // unknown id return false.
    return q.exec() && q.numRowsAffected() == 1;
}

bool NoteStore::Remove(qint64 id) {
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM notes WHERE id = ?"));
    q.addBindValue(id);
    // As in Edit, a second removal of the same id returns false.
    return q.exec() && q.numRowsAffected() == 1;
}

QList<Note> NoteStore::Course(const QByteArray& lid, const QByteArray& cid) {
    QSqlQuery q;
    // Ending the order with id keeps notes at the same second in a fixed sequence.
    q.prepare(QStringLiteral("SELECT id, item, second, text FROM notes WHERE lid = ? AND cid = ? "
                             "ORDER BY item, second, id"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    return Read(q);
}

QList<Note> NoteStore::Item(const QByteArray& lid, const QByteArray& cid, const QByteArray& item) {
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT id, item, second, text FROM notes "
                             "WHERE lid = ? AND cid = ? AND item = ? ORDER BY second, id"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(item);
    return Read(q);
}
