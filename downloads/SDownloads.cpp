/*
 * Builds the downloads screen from the queue's present rows and then follows the queue's signals.
 * The pause, reset and delete buttons only call the queue; the screen changes when the queue
 * signals back. A row's index is the same in the queue, in rows_ and in rowsLayout_, so an
 * insertion or removal has to touch both members here. The constructor fills the screen through
 * the same handlers that the signals use later.
 */
#include "downloads/SDownloads.h"

#include "app/Addresses.h"
#include "downloads/DownloadQueue.h"
#include "downloads/WDownload.h"
#include "player_ui/BButton.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel* Notice(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(15, 15, 15, 15);
    label->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    return label;
}
} // namespace

SDownloads::SDownloads(DownloadQueue* queue, QWidget* parent) : WPane(parent), queue_(queue) {
    Title()->setText(tr("Download List"));

    reset_ = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30, 0, 0, headRow_);
    pause_ = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30, 0, 0, headRow_);
    help_ = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30, 0, 0, headRow_);
    // At the end of the row, after the stretch, as on the other screens.
    headRowLayout_->addWidget(reset_);
    headRowLayout_->addWidget(pause_);
    headRowLayout_->addWidget(help_);
    reset_->hide();
    connect(reset_, &BButton::clicked, this, [this] {
        // queue_ turns null when the queue is destroyed, so a click after that does nothing.
        if (queue_) queue_->ResetErrors();
    });
    connect(pause_, &BButton::clicked, this, [this] {
        if (queue_) queue_->Pause(!queue_->Paused(), QByteArray());
    });
    connect(help_, &BButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + Addresses::Site() +
                                       QStringLiteral("/player/help/downloads")));
    });

    // The off notice ends up above the empty one.
    empty_ = Notice(tr("Downloads Empty."), this);
    off_ = Notice(tr("Downloads Off."), this);
    // Both go in at index 1, so the second insertion pushes empty_ down to 2.
    layout_->insertWidget(1, empty_);
    layout_->insertWidget(1, off_);

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(15, 15, 15, 15);
    outer->setSpacing(0);
    auto* inner = new QWidget(content);
    rowsLayout_ = new QVBoxLayout(inner);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(15);
    outer->addWidget(inner);
    // Takes the spare height, so that a few rows stay at the top instead of spreading out.
    outer->addStretch();
    SetContent(content);

    if (!queue) return;
    if (queue->LoadError().isValid()) {
        const QSqlError error = queue->LoadError();
        // The error is captured by value because the lambda runs after this constructor has
        // returned. With the screen as context, the call is dropped if the screen is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this, error] { Q_EMIT DbFailed(error); }, Qt::QueuedConnection);
    }
    for (int i = 0; i < queue->Rows().size(); ++i)
        RowAdded(i);
    // Until the queue is given its hours, both notices and the pause button show.
    if (queue->Scheduled()) {
        ShowHours(queue->From());
        ShowState(queue->InWindow(), queue->Paused());
    }
    reset_->setVisible(queue->HasErrors());
    // Connected after the fill: the handlers work by index and need rows_ to match the queue's
    // list from the start.
    connect(queue, &DownloadQueue::RowAdded, this, &SDownloads::RowAdded);
    connect(queue, &DownloadQueue::RowChanged, this, &SDownloads::RowChanged);
    connect(queue, &DownloadQueue::RowRemoved, this, &SDownloads::RowRemoved);
    connect(queue, &DownloadQueue::HoursChanged, this, &SDownloads::ShowHours);
    connect(queue, &DownloadQueue::StateChanged, this, &SDownloads::ShowState);
    connect(queue, &DownloadQueue::ErrorsChanged, reset_, &QWidget::setVisible);
}

// Reads the row back from the queue, which must therefore hold it at index already.
void SDownloads::RowAdded(int index) {
    auto* row = new WDownload(queue_->Rows().at(index), rowsLayout_->parentWidget());
    connect(row, &WDownload::Delete, this, [this](WDownload* row) {
        // Goes by id, since the index shifts when earlier rows come or go. The widget stays until
        // RowRemoved is called.
        if (queue_) queue_->Remove(row->Data().id);
    });
    rowsLayout_->insertWidget(index, row);
    rows_.insert(index, row);
    empty_->hide();
}

void SDownloads::RowChanged(int index) {
    rows_.at(index)->Apply(queue_->Rows().at(index));
}

void SDownloads::RowRemoved(int index) {
    WDownload* row = rows_.takeAt(index);
    // Hidden at once, as deleteLater destroys it only when control is back in the event loop.
    row->hide();
    rowsLayout_->removeWidget(row);
    // Its own delete button may be what removed it.
    row->deleteLater();
    if (rows_.isEmpty()) empty_->show();
}

// A start hour of -1 means switched off; 0 is a valid hour and shows the pause button.
void SDownloads::ShowHours(int from) {
    off_->setVisible(from == -1);
    pause_->setVisible(from != -1);
}

// The icon names what a click will do, not the present state: paused inside the window gives
// "play_on", running outside it "pause".
void SDownloads::ShowState(bool inWindow, bool paused) {
    QString icon = paused ? QStringLiteral("play") : QStringLiteral("pause");
    if (inWindow) icon += QStringLiteral("_on");
    pause_->SetIcon(icon);
}
