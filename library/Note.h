#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A learner's note at one second of a media item of a course; an empty text is a plain
// bookmark. The text is plain text: whoever shows it shows it as written.
struct Note {
    qint64 id = 0;   // the row's own number, for an edit or a delete
    QByteArray item; // 12 bytes
    int second = 0;
    QString text;
};
