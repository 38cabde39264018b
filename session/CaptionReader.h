#pragma once
#include "course/Cue.h"

#include <QObject>
#include <QString>
#include <QVector>

// The worker that reads caption files for the course search, on CourseCaptions' thread:
// a hostile file is read there, bounded, and never holds up the window.
class CaptionReader final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reads path and answers with Read: its cues, none when it does not read as captions.
    Q_INVOKABLE void Take(quint64 generation, int item, const QString& lang, const QString& path);

Q_SIGNALS:
    void Read(quint64 generation, int item, const QString& lang, const QVector<Cue>& cues);
};
