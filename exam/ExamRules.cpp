/*
 * Stateless helpers for an exam attempt: each result depends on the arguments alone, including the
 * current time, which the caller passes in.
 */
#include "exam/ExamRules.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

int ExamRules::Percent(int correct, int count) {
    if (count <= 0) return 0;
    // 100.0 keeps the fraction: 1 of 8 is 12.5 and gives 13.
    return int(std::floor(correct * 100.0 / count + 0.5));
}

QString ExamRules::WaitWords(int minutes) {
    // Halves round up: 90 minutes read 2 hours.
    if (minutes <= 60) return QStringLiteral("%1 دقیقه").arg(minutes);
    if (minutes <= 1440)
        return QStringLiteral("%1 ساعت").arg(int(std::floor(minutes / 60.0 + 0.5)));
    return QStringLiteral("%1 روز").arg(int(std::floor(minutes / 1440.0 + 0.5)));
}

// Each part is tested against the whole of s, so inner zeros stay: 86400 reads "1d/0:0:0" and 59
// just "59".
QString ExamRules::Countdown(int s) {
    QString text;
    if (s >= 86400) text += QString::number(s / 86400) + QStringLiteral("d/");
    if (s >= 3600) text += QString::number(s % 86400 / 3600) + QLatin1Char(':');
    if (s >= 60) text += QString::number(s % 3600 / 60) + QLatin1Char(':');
    return text + QString::number(s % 60);
}

QString ExamRules::Clock(int seconds) {
    seconds = std::max(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The fields follow each other without separators or lengths, one byte for each option.
QByteArray ExamRules::Payload(const QByteArray& exam, int correct, const QVector<Answer>& answers) {
    QByteArray payload = exam;
    payload.append(char(correct & 0xFF));
    for (const Answer& answer : answers) {
        payload.append(answer.question);
        payload.append(char(answer.option));
    }
    return payload;
}

// Times are in seconds. With a 10 minute wait failed at 1000, 360 remain at 1240; at 900 the sum
// is 700, capped to 600. Zero or less means the wait is over.
qint64 ExamRules::Remaining(int waitMinutes, qint64 failedAt, qint64 now) {
    const qint64 wait = qint64(waitMinutes) * 60;
    return std::min(wait + failedAt - now, wait);
}
