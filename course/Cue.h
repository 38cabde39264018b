#pragma once
#include <QMetaType>
#include <QString>
#include <QVector>
#include <QtGlobal>

// One caption cue: shown from start up to (not including) end, in milliseconds of the
// media. The text is plain text, never markup; its lines are joined with "\n".
struct Cue {
    qint64 start = 0;
    qint64 end = 0;
    QString text;
};
Q_DECLARE_METATYPE(Cue)
