/*
 * Runs one exam of the open course on a scrolling page, from the start button through the attempt
 * to the result and the retake wait. Show picks the exam and builds the page; Starting asks the
 * server first when it must, Begin opens the attempt, Ending scores it, and Wait counts down until
 * the start button returns. The index and the id together say which exam is shown, and it is
 * looked up in the outline anew at each use. The clock label belongs to the screen itself, while
 * buttons, questions and messages hang from the content widget and are replaced with it.
 */
#include "exam/MExam.h"

#include "exam/BLoad.h"
#include "exam/ExamClock.h"
#include "exam/ExamRules.h"
#include "exam/WQuestion.h"
#include "library/ProgressStore.h"
#include "overlays/WLoad.h"
#include "session/OpenCourse.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Set on the content widget. The ids must match the object names given in Build and in WQuestion;
// a renamed widget silently loses its look.
const char kStyle[] =
    "QLabel {color: #333; font-size: 15px;}QRadioButton {color: #555; font-size: 13px;}"
    "QRadioButton::indicator::unchecked {border: 2px solid #AAA}"
    "QRadioButton::indicator::checked {border: 2px solid #AAA}QGroupBox {border: 0}"
    "BLoad {background: #409; border-radius: 5px}BLoad QLabel {color: #FFF; font-weight: bold}"
    "#question {border-top: 1px dotted #666}#image {border: 1px solid #999}"
    "#feature {color: #555; font-weight: bold; padding-top: 10px; font-size: 14px;}"
    "#result {font-size: 14px; font-weight: bold}"
    "#error {color: #B05; font-size: 14px; font-weight: bold}"
    "#head {background: #EEE; border-radius: 3px}";

// Whole seconds, the unit of the stored failure times and of every wait computed here.
qint64 Now() {
    return QDateTime::currentSecsSinceEpoch();
}

// The name picks the style rule, so several labels may share one. Hidden, a label takes no room in
// the layout until its message is due.
QLabel* HiddenLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}
} // namespace

MExam::MExam(OpenCourse* course, QWidget* parent) : QScrollArea(parent), course_(course) {
    setObjectName(QStringLiteral("exam"));
    setStyleSheet(
        QStringLiteral("QScrollArea {background: #FFF}QScrollBar::handle {background: #61D}"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The exams are written right to left, whatever the interface's language.
    setLayoutDirection(Qt::RightToLeft);

    // A child of the scroll area and not of its content, so the clock neither scrolls with the
    // page nor goes when the page is rebuilt.
    clock_ = new QLabel(QStringLiteral("00:00:00"), this);
    clock_->setObjectName(QStringLiteral("timer"));
    clock_->setStyleSheet(
        QStringLiteral("background: rgba(0,0,0,0.4); color: #FFF; font-size: 15px; "
                       "font-weight: bold; border-radius: 3px"));
    clock_->setFixedHeight(34);
    clock_->setContentsMargins(15, 0, 15, 0);
    clock_->hide();
    // A new outline: the exam shown belongs to the course that was open before.
    connect(course_, &OpenCourse::Opened, this, [this] {
        // With both forgotten, the next Show finds no match and builds a new page even for the
        // same index and id. The old widgets stay until then.
        index_ = -1;
        examId_.clear();
    });
}

// Both index and id must match: after another course is opened, the same index may hold a
// different exam. Callers must be ready for null wherever the course can have changed in between.
const Outline::Item* MExam::Exam() const {
    const Outline::Item* item = course_->Item(index_);
    return item && item->id == examId_ ? item : nullptr;
}

// Read only when Build creates the questions, so the folder must be set before Show; a page
// already built keeps the pictures it has.
void MExam::SetImageFolder(const QString& folder) {
    images_.setPath(folder);
}

void MExam::Show(int index) {
    const Outline::Item* exam = course_->Item(index);
    if (!exam || exam->kind != Outline::kExam) return;
    // The same exam keeps its page, with its clocks, messages and buttons as they were; only the
    // chosen options are cleared.
    if (index == index_ && exam->id == examId_ && content_) {
        ClearAnswers();
        show();
        return;
    }
    // The clock outlives the page, so one left over from an attempt on the previous exam must be
    // hidden here.
    clock_->hide();
    if (content_) content_->deleteLater();
    // Index and id are set before Build, which reads the exam through Exam() and would get null
    // without them.
    index_ = index;
    examId_ = exam->id;
    ++generation_;
    Build();
    show();
    clock_->raise();

    // Counted from the stored failure time, so the wait goes on while another exam is shown or the
    // program is closed.
    const qint64 remaining =
        ExamRules::Remaining(exam->wait, ProgressStore::FailedAt(exam->id), Now());
    if (remaining < 1)
        start_->show();
    else
        Wait(remaining);
}

// Leaves both buttons, the questions and the messages hidden. Show then decides whether the start
// button or the wait appears.
void MExam::Build() {
    content_ = new QWidget;
    content_->setStyleSheet(QLatin1String(kStyle));
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);

    auto* head = new QFrame(content_);
    head->setObjectName(QStringLiteral("head"));
    auto* headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(20, 20, 20, 20);
    headLayout->setSpacing(0);
    // The name is plain text: escaped, it cannot turn into markup.
    auto* title = new QLabel(QStringLiteral("<div style='font-size: 18px; font-weight: bold; "
                                            "text-align: center'>") +
                                 Exam()->name.toLower().toHtmlEscaped() + QStringLiteral("</div>"),
                             head);
    title->setWordWrap(true);
    headLayout->addWidget(title);
    const QString features = Features();
    if (!features.isEmpty()) {
        // Features separates its entries with a run of spaces, which HTML would collapse without
        // pre-wrap. The right-to-left mark in front keeps a leading symbol from deciding the
        // direction of the text.
        auto* feature = new QLabel(QStringLiteral("<div style='white-space: pre-wrap; line-height: "
                                                  "1.3; text-align: center'>") +
                                       QChar(0x200F) + features + QStringLiteral("</div>"),
                                   head);
        feature->setObjectName(QStringLiteral("feature"));
        feature->setWordWrap(true);
        headLayout->addWidget(feature);
    }
    layout->addWidget(head);

    // One parent for all questions, so that Begin and Ending can show, hide and restyle them
    // together.
    questionsBlock_ = new QWidget(content_);
    auto* questions = new QVBoxLayout(questionsBlock_);
    questions->setContentsMargins(0, 0, 0, 0);
    questions->setSpacing(0);
    // The list does not own the questions: its pointers are to widgets of the previous page and
    // must not outlast it.
    questions_.clear();
    const QJsonArray& array = Exam()->questions;
    for (int i = 0; i < array.size(); ++i) {
        auto* question = new WQuestion(i + 1, array.at(i).toObject(), images_, questionsBlock_);
        // The first question has no dotted line above it.
        if (i == 0) question->setObjectName(QString());
        questions->addWidget(question);
        questions_ << question;
    }
    questionsBlock_->hide();
    layout->addWidget(questionsBlock_);

    end_ = new BLoad(tr("End Exam"), content_);
    end_->hide();
    layout->addWidget(end_);
    start_ = new BLoad(tr("Start Exam"), content_);
    start_->hide();
    layout->addWidget(start_);
    layout->addSpacing(5);
    connection_ = HiddenLabel(QStringLiteral("error"),
                              QStringLiteral("› ارتباط با سرور برقرار نشد."), content_);
    timeOver_ =
        HiddenLabel(QStringLiteral("error"), QStringLiteral("› زمان آزمون پایان یافت."), content_);
    result_ = HiddenLabel(QStringLiteral("result"), QString(), content_);
    wait_ = HiddenLabel(QStringLiteral("error"), QString(), content_);
    for (QLabel* label : {connection_, timeOver_, result_, wait_})
        layout->addWidget(label);
    layout->addStretch();

    // Both clocks are children of the content, so no tick of an earlier exam can reach the page
    // that replaces it.
    examClock_ = new ExamClock(content_);
    examClock_->setObjectName(QStringLiteral("examClock"));
    waitClock_ = new ExamClock(content_);
    waitClock_->setObjectName(QStringLiteral("waitClock"));
    connect(examClock_, &ExamClock::Ticked, this, &MExam::ExamTick);
    connect(waitClock_, &ExamClock::Ticked, this, &MExam::WaitTick);
    connect(start_, &BLoad::Clicked, this, &MExam::Starting);
    connect(end_, &BLoad::Clicked, this, &MExam::Ending);

    // The scroll area takes ownership and deletes the content it held before. The layout has to be
    // in place by now for the page to get its size.
    setWidget(content_);
}

// A rule whose value is 0 or false gets no entry, and with no entries Build leaves the label out.
// The nowrap spans let a line break fall between entries but not inside one.
QString MExam::Features() const {
    const QString plain = QStringLiteral("<span style='white-space: nowrap'>");
    QStringList texts;
    const Outline::Item& exam = *Exam();
    if (exam.passed)
        texts << QStringLiteral("<span style='white-space: nowrap; color: #098;'>") +
                     QChar(0xE004) + QStringLiteral(" گذرانده شده</span>");
    if (exam.preq)
        texts << QStringLiteral("<span style='white-space: nowrap; color: #B05;'>") +
                     QChar(0xE001) + QStringLiteral(" پیش نیاز مطالب بعدی</span>");
    if (exam.mark != 0)
        texts << plain + QChar(0xE002) +
                     QStringLiteral(" حداقل درصد صحیح: %1</span>").arg(exam.mark);
    if (exam.minutes != 0)
        texts << plain + QChar(0xE000) +
                     QStringLiteral(" مدت آزمون: %1 دقیقه</span>").arg(exam.minutes);
    if (exam.wait != 0)
        texts << plain + QChar(0xE003) +
                     QStringLiteral(" شرکت مجدد: %1</span>").arg(ExamRules::WaitWords(exam.wait));
    return texts.join(QStringLiteral("     "));
}

void MExam::Starting() {
    const Outline::Item* exam = Exam();
    if (!exam) return;
    // A passed exam or an offline one needs no leave from the server and starts at once.
    if (exam->passed || !exam->online) {
        Begin();
        return;
    }
    start_->busy = true;
    start_->Indicator()->SetProgress(0);
    connection_->hide();
    QPointer<MExam> self(this);
    // Copied, because the outline item may be gone when the answer arrives.
    const QByteArray asked = exam->id;
    const int generation = generation_;
    course_->ExamWait(asked, [self, asked, generation](int error, int wait) {
        // The learner may have moved on while the server thought: the answer then
        // belongs to content that is gone, or to an exam no longer on screen.
        if (!self || self->generation_ != generation || !self->Exam() || self->examId_ != asked)
            return;
        if (!self->start_->busy) return;
        // Hidden while the server was asked: no attempt may start, and no time run, out of sight.
        // The button is reset so that the learner can ask again.
        if (!self->isVisible()) {
            self->start_->busy = false;
            self->start_->Indicator()->Stop();
            return;
        }
        self->Answered(error, wait);
    });
}

// The server's wait is in seconds, the exam's in minutes. With an exam wait of 30 minutes and an
// answer of 1200, the failure is stored as 1800 - 1200 = 600 seconds ago. On an error the wait is
// ignored and the start button stays for another try.
void MExam::Answered(int error, int wait) {
    start_->busy = false;
    start_->Indicator()->Stop();
    if (error != 0) {
        connection_->show();
    } else if (wait <= 0) {
        Begin();
    } else {
        // Stored so that the next showing computes the same remaining time.
        ProgressStore::SetFailedAt(examId_, Now() - (qint64(Exam()->wait) * 60 - wait));
        Wait(wait);
    }
}

void MExam::ClearAnswers() {
    for (WQuestion* question : questions_)
        question->Clear();
}

void MExam::Begin() {
    // "Start Exam" goes away under the keys: they go on to the first question.
    const bool keys = start_->hasFocus();
    ClearAnswers();
    // Makes this exam the course's running attempt; Ending scores nothing unless the course still
    // names it.
    course_->BeginAttempt(index_);
    // Takes off the colour that Ending gives the correct options after a pass; left on, it would
    // show the answers during the new attempt.
    questionsBlock_->setStyleSheet(QString());
    questionsBlock_->show();
    result_->hide();
    timeOver_->hide();
    start_->hide();
    end_->show();
    // 20 minutes give 1200 seconds. An exam of 0 minutes has no time limit, so no clock is shown
    // or started.
    attemptSeconds_ = Exam()->minutes * 60;
    if (attemptSeconds_ != 0) {
        clock_->setText(ExamRules::Clock(attemptSeconds_));
        clock_->adjustSize();
        clock_->show();
        clock_->raise();
        examClock_->Start();
    }
    if (keys) FocusFirstOption();
}

// The options are shuffled, so the first one on screen is found by its cell and not by its id.
// With the places 2, 0, 3, 1, option 1 is in cell 0 and gets the keys.
void MExam::FocusFirstOption() {
    if (questions_.isEmpty()) return;
    WQuestion* first = questions_.first();
    for (QAbstractButton* option : first->Group()->buttons())
        if (first->PlaceOf(first->Group()->id(option)) == 0) {
            option->setFocus(Qt::OtherFocusReason);
            ensureWidgetVisible(option);
            return;
        }
}

void MExam::ExamTick(qint64 elapsed) {
    // The full time shows at the start and again at the first tick; the attempt ends at
    // the tick after 00:00:00, whatever ticks a busy interface thread has delayed.
    const qint64 left = attemptSeconds_ + 1 - elapsed;
    // With 60 seconds, tick 1 has 60 left and tick 60 has 1. Tick 61 has 0, which ends the
    // attempt. A late tick at 75 gives -14, shown as 0, and ends it just the same.
    clock_->setText(
        ExamRules::Clock(int(std::min<qint64>(attemptSeconds_, std::max<qint64>(left, 0)))));
    clock_->adjustSize();
    if (left <= 0) {
        timeOver_->show();
        Ending();
    }
}

// Reached from the end button and from the last tick of the clock; both are scored in the same
// way.
void MExam::Ending() {
    const Outline::Item* exam = Exam();
    if (!exam || course_->Attempt() != index_) return;
    // "End Exam" goes away under the keys: they go on to "Start Exam" or the reviewed answers.
    const bool keys = end_->hasFocus();
    examClock_->Stop();
    clock_->hide();
    questionsBlock_->hide();
    end_->hide();
    result_->show();

    int correct = 0;
    QVector<ExamRules::Answer> answers;
    for (WQuestion* question : questions_) {
        const int chosen = question->Chosen();
        if (chosen < 0) continue; // unanswered: left out of the report, counted wrong
        // Option 0 is the correct one, wherever the shuffle has put it.
        if (chosen == 0) ++correct;
        answers.append({question->Id(), chosen});
    }
    // The unanswered count too. With 7 right, 1 wrong and 2 left open, the percentage is of 7 out
    // of 10, while the report lists 8 answers.
    const int count = questions_.size();
    const bool pass = ExamRules::Percent(correct, count) >= exam->mark;
    // Read before EndAttempt, so that the choices below go by the state the attempt was made in,
    // whatever that call does to the item.
    const bool wasPassed = exam->passed;
    const int wait = exam->wait;
    const bool online = exam->online;
    // A passed exam reports nothing more; an offline exam reports only its pass.
    if (!wasPassed && (pass || online))
        course_->EndAttempt(index_, pass, ExamRules::Payload(examId_, correct, answers));
    else
        course_->EndAttempt(index_, false, QByteArray());

    if (!pass) {
        result_->setText(QStringLiteral("<div style='color:#B05'>› پاسخ صحیح به %1 از %2 سوال، "
                                        "حداقل نمره کسب نشد.</div>")
                             .arg(correct)
                             .arg(count));
        // Failing an exam that was passed before brings no wait: the start button is back at once.
        if (!wasPassed && wait != 0) {
            ProgressStore::SetFailedAt(examId_, Now());
            Wait(qint64(wait) * 60);
        } else {
            start_->show();
        }
    } else {
        result_->setText(QStringLiteral("<div style='color:#098'>› پاسخ صحیح به %1 از %2 سوال، "
                                        "حداقل نمره کسب شد.</div>")
                             .arg(correct)
                             .arg(count));
        // WQuestion gives this name to the label of option 0 alone, so the colour marks the
        // correct answers for the learner to look over.
        questionsBlock_->setStyleSheet(QStringLiteral("#answer {color: #098}"));
        questionsBlock_->show();
    }
    if (keys) {
        // Asks about the button's own state within this screen, so the answer holds even while the
        // screen itself is hidden. After a failure with a wait, neither target gets the keys.
        if (start_->isVisibleTo(this))
            start_->setFocus(Qt::OtherFocusReason);
        else if (pass)
            FocusFirstOption();
    }
}

void MExam::Wait(qint64 seconds) {
    start_->hide();
    wait_->show();
    waitSeconds_ = seconds;
    waitClock_->Start();
    // Fills in the text at once; otherwise the label would be empty or out of date until the first
    // tick.
    WaitTick(0);
}

void MExam::WaitTick(qint64 elapsed) {
    const qint64 left = waitSeconds_ - elapsed;
    // The wait is over: the messages of the failed attempt go with it, and the page is ready for a
    // new start.
    if (left <= 0) {
        waitClock_->Stop();
        result_->hide();
        timeOver_->hide();
        wait_->hide();
        start_->show();
        return;
    }
    // Capped before the cast, since a larger value would not fit in an int.
    wait_->setText(QStringLiteral("› شرکت مجدد در آزمون پس از: %1")
                       .arg(ExamRules::Countdown(int(std::min<qint64>(left, INT_MAX)))));
}

// The clock is in no layout and must be placed by hand. In a screen 600 high its top is at 552
// and, being 34 high, it ends 14 above the bottom edge.
void MExam::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    clock_->move(18, height() - 48);
}

void MExam::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->pos();
    }
    QScrollArea::mousePressEvent(event);
}

void MExam::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        // The page follows the pointer, as a finger drags it.
        verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                      (event->pos().y() - dragFrom_.y()));
        // Each move scrolls by its own step only. Measured from the first press, the earlier steps
        // would be added again with every move.
        dragFrom_ = event->pos();
    }
    QScrollArea::mouseMoveEvent(event);
}

void MExam::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QScrollArea::mouseReleaseEvent(event);
}
