/*
 * Shows one queue row and updates only what differs from the values shown before. The constructor
 * copies the descriptive fields into row_ but not the state, percentage or working flag, then
 * calls Apply, which takes those as changes. Apply compares the new row with row_, leaves the mark
 * and the indicator to ShowError and ShowWorking, and stores the new row last.
 */
#include "downloads/WDownload.h"

#include "course/CourseHtml.h"
#include "downloads/SDownloader.h"
#include "overlays/WLoad.h"
#include "player_ui/BButton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {
constexpr int kNameWidth = 200;
}

WDownload::WDownload(const DownloadQueue::Row& row, QWidget* parent) : QWidget(parent) {
    // What a new row shows: nothing but its name. Apply brings the rest.
    row_.id = row.id;
    row_.lid = row.lid;
    row_.cid = row.cid;
    row_.mid = row.mid;
    row_.low = row.low;
    row_.size = row.size;
    row_.name = row.name;

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    delete_ = new BButton(QStringLiteral("close"), tr("Delete"), 10, 14, 0, 0, this);
    connect(delete_, &BButton::clicked, this, [this] { Q_EMIT Delete(this); });
    layout->addWidget(delete_);

    name_ = new QLabel(this);
    // Plain text, so that markup characters in a name show as they are.
    name_->setTextFormat(Qt::PlainText);
    name_->setText(name_->fontMetrics().elidedText(row.name, Qt::ElideRight, kNameWidth));
    name_->setToolTip(CourseHtml::PlainTip(row.name));
    layout->addWidget(name_);
    layout->addStretch();

    percent_ = new QLabel(this);
    percent_->setTextFormat(Qt::PlainText);
    layout->addWidget(percent_);

    Apply(row);
}

void WDownload::Apply(const DownloadQueue::Row& row) {
    // A negative percentage leaves the label alone, so a figure shown earlier stays.
    if (row.percent >= 0) percent_->setText(QString::number(row.percent) + QLatin1Char('%'));
    // Stopped before a failure shows, started after: the indicator never runs on a mark.
    if (!row.working && row_.working && working_) working_->Stop();
    // A repeat of the same failure leaves the mark untouched. State 0 or -1 hides it, and as row_
    // then holds that state, the same failure later counts as new.
    if (row.state > 0 && (row.state != row_.state || row.code != row_.code))
        ShowError(row.state, row.code);
    else if (row.state <= 0 && mark_)
        mark_->hide();
    // Only on the change to working: ShowWorking sets the progress back to 0, which must not
    // happen on each update.
    if (row.working && !row_.working) ShowWorking();
    // Last, because the comparisons above need the old values.
    row_ = row;
}

void WDownload::ShowWorking() {
    if (!working_) {
        working_ = new WLoad(this, 14, 3, 0, QColor(QStringLiteral("#FFF")));
        layout()->addWidget(working_);
    }
    working_->SetProgress(0);
}

void WDownload::ShowError(int type, int code) {
    if (!mark_) {
        mark_ = new QLabel(this);
        mark_->setPixmap(QIcon(QStringLiteral(":/img/error.svg")).pixmap(16, 16));
        mark_->setContentsMargins(0, 0, 0, 2);
        // Before the working indicator, which is made later only for a row that never failed.
        auto* box = static_cast<QHBoxLayout*>(layout());
        // With delete button, name, stretch and percentage at 0 to 3, an indicator sits at 4: the
        // mark takes 4 and moves it to 5. Without one, count() is 4 and the mark goes to the end.
        const int at = working_ ? box->indexOf(working_) : box->count();
        box->insertWidget(at, mark_);
    }
    switch (type) {
    case SDownloader::kSpace:
        mark_->setToolTip(tr("File Space."));
        break;
    case SDownloader::kOpen:
        mark_->setToolTip(tr("File Open %1.").arg(code));
        break;
    case SDownloader::kWrite:
        mark_->setToolTip(tr("File Write %1.").arg(code));
        break;
    case DownloadQueue::kCourseGone:
        mark_->setToolTip(tr("Course Gone."));
        break;
    case SDownloader::kVariant:
        mark_->setToolTip(tr("File Variant."));
        break;
    default:
        break; // an HTTP status: the mark says enough
    }
    mark_->show();
}
