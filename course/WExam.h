#pragma once
#include "course/WContent.h"

#include <QJsonArray>

// An exam row, and the exam's state for the exam overlay: its rules, its questions, and
// whether the enrolment has passed it or an attempt is running.
class WExam final : public WContent {
    Q_OBJECT
public:
    WExam(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
          QWidget* parent = nullptr);

    const QJsonArray& Questions() const { return Item().questions; }
    int QuestionCount() const { return Item().questions.size(); }
    int Mark() const { return Item().mark; }
    int Minutes() const { return Item().minutes; }
    int Wait() const { return Item().wait; }
    bool Preq() const { return Item().preq; }
    bool Online() const { return Item().online; }

    // From the enrolment's passed list at first; an attempt that passes sets it.
    bool passed;
    // True while an attempt runs.
    bool running = false;
};
