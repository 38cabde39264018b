/*
 * Builds the phrases a screen reader speaks by filling translated patterns with numbers and names.
 * Names and question texts pass through Plain, which strips their HTML, and durations pass through
 * Length.
 */
#include "app/Spoken.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>

QString Spoken::Length(int seconds) {
    seconds = qMax(0, seconds);
    // 3725 gives 1 h 2 min 5 s. Once a larger unit is present the smaller ones are spoken even
    // when zero: 3600 gives "1 h 0 min 0 s".
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0) return tr("%1 h %2 min %3 s").arg(h).arg(m).arg(s);
    if (m > 0) return tr("%1 min %2 s").arg(m).arg(s);
    return tr("%1 s").arg(s);
}

// states combines State values as bits: 5 adds both "current" and "downloaded". An unknown type
// adds no part.
QString Spoken::Row(int number, const QString& name, const QString& type, int seconds, int states) {
    QStringList parts{QString::number(number) + QStringLiteral(". ") + Plain(name)};
    if (type == QLatin1String("vid"))
        parts << tr("Video");
    else if (type == QLatin1String("aud"))
        parts << tr("Audio");
    else if (type == QLatin1String("txt"))
        parts << tr("Text");
    else if (type == QLatin1String("dls"))
        parts << tr("Files");
    else if (type == QLatin1String("exm"))
        parts << tr("Exam");
    if (seconds > 0) parts << Length(seconds);
    // Most telling first: where the learner is, then what stops them.
    if (states & kCurrent) parts << tr("current");
    if (states & kClosed) parts << tr("closed until its exam is passed");
    if (states & kDone) parts << tr("done");
    if (states & kDownloaded) parts << tr("downloaded");
    return parts.join(tr(", "));
}

QString Spoken::Position(int second, int length) {
    // The two-argument arg fills both places in one pass, so nothing inside the first length is
    // taken for a place.
    return tr("%1 of %2").arg(Length(second), Length(length));
}

QString Spoken::Volume(int percent) {
    return tr("Volume %1 %").arg(percent);
}

QString Spoken::Rate(const QString& factor) {
    return tr("Playback rate %1").arg(factor);
}

QString Spoken::Card(const QString& name, int done, int total) {
    const QString plain = Plain(name);
    if (total <= 0) return plain;
    return plain + tr(", ") + tr("%1 of %2 done").arg(done).arg(total);
}

QString Spoken::Question(int number, const QString& text) {
    // The text goes in last, so a "%1" inside it stays as written.
    return tr("Question %1: %2").arg(number).arg(Plain(text));
}

QString Spoken::Plain(const QString& html) {
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // Direction marks and line breaks mean nothing to a voice.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}]"));
    text.remove(marks);
    return text.simplified();
}
