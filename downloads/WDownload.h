#pragma once
#include "downloads/DownloadQueue.h"

#include <QWidget>

class BButton;
class QLabel;
class WLoad;

// One row of the download list: what the learner sees of a queued file: a delete button,
// the elided name, the percentage, the working indicator and the error mark. It shows a
// row of the queue (DownloadQueue::Row) and keeps the values it showed last.
class WDownload final : public QWidget {
    Q_OBJECT
public:
    explicit WDownload(const DownloadQueue::Row& row, QWidget* parent = nullptr);

    // The queue's row as last shown.
    const DownloadQueue::Row& Data() const { return row_; }
    // 0 pending, -1 stopped without error, above 0 failed with that error type.
    int State() const { return row_.state; }

    // Shows the row's new values: the percentage once there is one, the working indicator
    // while it is worked on, the error mark while it has failed.
    void Apply(const DownloadQueue::Row& row);

    QLabel* NameLabel() const { return name_; }
    QLabel* Percent() const { return percent_; }
    QLabel* ErrorMark() const { return mark_; }
    WLoad* Working() const { return working_; }
    BButton* DeleteButton() const { return delete_; }

Q_SIGNALS:
    void Delete(WDownload* row);

private:
    // Creates the working indicator at the end of the row when needed and runs it.
    void ShowWorking();
    // Shows the error mark of a failure, with the reason as its tooltip when there is a
    // text for it.
    void ShowError(int type, int code);

    DownloadQueue::Row row_;
    BButton* delete_;
    QLabel* name_;
    QLabel* percent_;
    QLabel* mark_ = nullptr;   // made on the first failure
    WLoad* working_ = nullptr; // made the first time the row is current
};
