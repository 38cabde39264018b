#pragma once
#include "course/Outline.h"

#include <QDir>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>

class BLoad;
class ExamClock;
class OpenCourse;
class QLabel;
class WQuestion;

// The exam screen over the video area: the exam's title and rules, "Start Exam", the
// questions with a count-down clock while an attempt runs, the result, and the retake
// wait after a failure. The content is rebuilt for every new exam; showing the same exam
// again keeps its state. The exam, whether it is passed and the running attempt are the
// open course's: this screen reads them there and tells it when an attempt begins and ends.
class MExam final : public QScrollArea {
    Q_OBJECT
public:
    explicit MExam(OpenCourse* course, QWidget* parent = nullptr);

    // Where question pictures are read: the open course's image folder.
    void SetImageFolder(const QString& folder);
    // Shows the exam at index into the open course's outline.
    void Show(int index);

    // The exam shown, as an index into the outline; -1 for none.
    int Current() const { return index_; }
    const QList<WQuestion*>& Questions() const { return questions_; }
    BLoad* StartButton() const { return start_; }
    BLoad* EndButton() const { return end_; }
    QLabel* Clock() const { return clock_; }
    QLabel* WaitLabel() const { return wait_; }
    QLabel* ResultLabel() const { return result_; }
    QLabel* ErrorLabel() const { return connection_; }
    QLabel* TimeOverLabel() const { return timeOver_; }
    QWidget* QuestionsBlock() const { return questionsBlock_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Build();
    QString Features() const;
    void Starting();
    void Answered(int error, int wait);
    void Begin();
    void ExamTick(qint64 elapsed);
    void Ending();
    void Wait(qint64 seconds);
    void WaitTick(qint64 elapsed);
    void ClearAnswers();
    // Gives the keys to the first question's first option as shown.
    void FocusFirstOption();
    // The exam shown; null when none, or when its course has gone.
    const Outline::Item* Exam() const;

    OpenCourse* const course_;
    int index_ = -1;
    QByteArray examId_; // of the exam shown, to tell a new course's exam at the same index
    // Counts rebuilt contents: an answer from the server for an earlier one is dropped.
    int generation_ = 0;
    QDir images_;
    QLabel* clock_;
    QPoint dragFrom_;
    bool dragging_ = false;

    // Children of the content, gone with it.
    QWidget* content_ = nullptr;
    QList<WQuestion*> questions_;
    QWidget* questionsBlock_ = nullptr;
    BLoad* end_ = nullptr;
    BLoad* start_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* timeOver_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* wait_ = nullptr;
    ExamClock* examClock_ = nullptr;
    ExamClock* waitClock_ = nullptr;
    int attemptSeconds_ = 0;
    qint64 waitSeconds_ = 0;
};
