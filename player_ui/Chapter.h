#pragma once
#include <QString>
#include <QVector>

// A chapter mark of a media item: where a chapter begins, in whole seconds from the start.
struct Chapter {
    QString name;
    int start = 0;
};
using Chapters = QVector<Chapter>;
