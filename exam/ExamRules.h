#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// The arithmetic and texts of an exam attempt that need no widget: the score, the retake
// wait and its texts, the clock text, the attempt report, and the stored failure time.
class ExamRules final {
public:
    // One answered question of an attempt: its identifier and the chosen option's index
    // in the question's list (0 is the correct one).
    struct Answer {
        QByteArray question;
        int option = 0;
    };

    // Correct answers out of count questions, in whole percent with halves rounded up.
    // No questions score 0.
    static int Percent(int correct, int count);
    // The feature line's retake wait: minutes up to an hour, then hours, then days.
    static QString WaitWords(int minutes);
    // The retake count-down: no leading zeros, days as "Nd/" (3725 reads "1:2:5").
    static QString Countdown(int seconds);
    // The attempt clock as hh:mm:ss; an attempt of a day or more shows hours above 23.
    static QString Clock(int seconds);
    // The attempt report: exam id, correct count (low 8 bits), then each answer.
    static QByteArray Payload(const QByteArray& exam, int correct, const QVector<Answer>& answers);

    // Seconds of the retake wait still to run at now, from the stored failure time. A
    // clock set back before the failure cannot stretch the wait past the exam's own.
    static qint64 Remaining(int waitMinutes, qint64 failedAt, qint64 now);
};
