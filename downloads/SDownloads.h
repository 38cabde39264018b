#pragma once
#include "player_ui/WPane.h"

#include <QPointer>
#include <QVector>

class BButton;
class DownloadQueue;
class QLabel;
class QSqlError;
class QVBoxLayout;
class WDownload;

// The downloads screen: a view of the download queue it is given. It shows the queued
// files as rows, the notices for an empty list and a switched-off night download, and the
// learner's controls (pause, reset errors, delete a row, help), which it hands to the queue.
//
// Interface thread only, like the queue, whose signals it follows.
class SDownloads final : public WPane {
    Q_OBJECT
public:
    // Shows queue as it stands and follows it from then on. The queue outlives the screen
    // or goes first; the screen then shows what it had.
    explicit SDownloads(DownloadQueue* queue, QWidget* parent = nullptr);

    DownloadQueue* Queue() const { return queue_; }
    // The rows, in the queue's order.
    const QVector<WDownload*>& Rows() const { return rows_; }

    BButton* ResetButton() const { return reset_; }
    BButton* PauseButton() const { return pause_; }
    BButton* HelpButton() const { return help_; }
    QLabel* OffNotice() const { return off_; }
    QLabel* EmptyNotice() const { return empty_; }

Q_SIGNALS:
    // The queue could not read its rows. Sent once control is back in the event loop after
    // the screen was built, so that whoever built it has connected by then.
    void DbFailed(const QSqlError& error);

private:
    void RowAdded(int index);
    void RowChanged(int index);
    void RowRemoved(int index);
    void ShowHours(int from);
    void ShowState(bool inWindow, bool paused);

    QPointer<DownloadQueue> queue_;
    BButton* reset_;
    BButton* pause_;
    BButton* help_;
    QLabel* off_;
    QLabel* empty_;
    QVBoxLayout* rowsLayout_;
    QVector<WDownload*> rows_;
};
