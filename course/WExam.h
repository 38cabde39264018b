#pragma once
#include "course/WContent.h"

#include <QJsonArray>

// An exam row, with the exam's rules and questions as the document gives them. Whether it
// is passed or an attempt runs is the open course's to say.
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
};
