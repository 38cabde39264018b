#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>

class BButton;
class QLabel;
class WLoad;

// One row of the download list: the queued file's fields as the downloads table holds
// them, its state in this run, and what the learner sees of it: a delete button, the
// elided name, the percentage, the working indicator and the error mark.
class WDownload final : public QWidget {
    Q_OBJECT
public:
    // Error types of a row besides the worker's (SDownloader::Type) and the HTTP statuses.
    static constexpr int kCourseGone = 4; // the row's course is no longer in the library

    struct Fields {
        qint64 id = 0;
        QByteArray lid;
        QByteArray cid;
        QByteArray mid;
        bool low = false;
        qint64 size = 0;
        QString name;
    };

    explicit WDownload(const Fields& fields, QWidget* parent = nullptr);

    const Fields& Data() const { return fields_; }
    // 0 pending, -1 stopped without error, above 0 failed with that error type.
    int State() const { return state_; }

    // Shows the integer percentage.
    void SetPercent(int percent);
    // Creates the working indicator at the end of the row when needed and runs it.
    void ShowWorking();
    // Stores the type as the state and hides the working indicator; a type above 0 also
    // shows the error mark, with the reason as its tooltip when there is a text for it.
    void SetError(int type, int code);
    // Back to pending: state 0 and no error mark.
    void ResetError();

    QLabel* NameLabel() const { return name_; }
    QLabel* Percent() const { return percent_; }
    QLabel* ErrorMark() const { return mark_; }
    WLoad* Working() const { return working_; }
    BButton* DeleteButton() const { return delete_; }

Q_SIGNALS:
    void Delete(WDownload* row);

private:
    const Fields fields_;
    int state_ = 0;
    BButton* delete_;
    QLabel* name_;
    QLabel* percent_;
    QLabel* mark_ = nullptr; // made on the first failure
    WLoad* working_ = nullptr; // made the first time the row is current
};
