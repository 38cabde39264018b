#pragma once
#include "library/Note.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A course's notes as a Markdown document: the course's title, then a heading per item
// that has notes, in the order of the outline, and under it a list entry per note with
// its time as h:mm:ss. Notes are plain text, so every character that Markdown or HTML
// would read as markup is escaped: the file shows what the learner wrote.
class NotesMarkdown final {
public:
    struct Item {
        QByteArray id;
        QString name;
    };

    // items: the outline's items in order. Notes of an item no longer in the outline come
    // last, under its identifier. UTF-8, lines ending in "\n".
    static QByteArray Write(const QString& title, const QList<Item>& items,
                            const QList<Note>& notes);
    // A second as h:mm:ss.
    static QString Time(int second);
    // Text with Markdown's and HTML's markup characters escaped.
    static QString Escape(const QString& text);

    NotesMarkdown() = delete;
};
