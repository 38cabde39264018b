#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>

// velq outline: prints a course's outline as the course screen would build it, one line
// per shown row, so a publisher can check numbering, grouping and prerequisite exams
// before publishing.
class OutlinePrinter final {
public:
    // Exit statuses.
    enum Status { kOk = 0, kUnreadable = 1, kInvalid = 3 };

    // Reads the `data` JSON text from dataFile and prints its outline to out; passed holds
    // the exam identifiers (hex) taken as passed. Faults go to err, never to out.
    static int Print(const QString& dataFile, const QStringList& passed, QTextStream& out,
                     QTextStream& err);
};
