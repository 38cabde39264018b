#include "downloads/WDownload.h"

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

WDownload::WDownload(const Fields& fields, QWidget* parent) : QWidget(parent), fields_(fields) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    delete_ = new BButton(QStringLiteral("close"), tr("Delete"), 10, 14, 0, 0, this);
    connect(delete_, &BButton::clicked, this, [this] { Q_EMIT Delete(this); });
    layout->addWidget(delete_);

    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setText(name_->fontMetrics().elidedText(fields.name, Qt::ElideRight, kNameWidth));
    name_->setToolTip(fields.name.toHtmlEscaped());
    layout->addWidget(name_);
    layout->addStretch();

    percent_ = new QLabel(this);
    percent_->setTextFormat(Qt::PlainText);
    layout->addWidget(percent_);
}

void WDownload::SetPercent(int percent) {
    percent_->setText(QString::number(percent) + QLatin1Char('%'));
}

void WDownload::ShowWorking() {
    if (!working_) {
        working_ = new WLoad(this, 14, 3, 0, QColor(QStringLiteral("#FFF")));
        layout()->addWidget(working_);
    }
    working_->SetProgress(0);
}

void WDownload::SetError(int type, int code) {
    state_ = type;
    if (working_) working_->Stop();
    if (type <= 0) return;
    if (!mark_) {
        mark_ = new QLabel(this);
        mark_->setPixmap(QIcon(QStringLiteral(":/img/error.svg")).pixmap(16, 16));
        mark_->setContentsMargins(0, 0, 0, 2);
        // Before the working indicator, which is made later only for a row that never failed.
        auto* box = static_cast<QHBoxLayout*>(layout());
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
    case kCourseGone:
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

void WDownload::ResetError() {
    state_ = 0;
    if (mark_) mark_->hide();
}
