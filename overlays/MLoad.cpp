#include "overlays/MLoad.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "overlays/WLoad.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

MLoad::MLoad(QWidget* parent) : QFrame(parent) {
    // A grid spreads the room its cell cannot take evenly around it: the box is centred.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setMaximumSize(350, 210);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(box);

    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(15);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addStretch();

    ring_ = new WLoad(box, 80, 9, 14, QColor(QLatin1String(Profile::AccentColor)));
    layout->addWidget(ring_, 0, Qt::AlignHCenter);

    notice_ = new QLabel(box);
    notice_->setAlignment(Qt::AlignCenter);
    // The fetcher's words, never markup.
    notice_->setTextFormat(Qt::PlainText);
    notice_->setStyleSheet(QStringLiteral("font-size: 14px"));
    notice_->setVisible(false);
    layout->addWidget(notice_);

    help_ = new QPushButton(tr("Network Help"), box);
    help_->setCursor(Qt::PointingHandCursor);
    help_->setVisible(false);
    layout->addWidget(help_, 0, Qt::AlignHCenter);
    connect(help_, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl(QStringLiteral("https://") + Addresses::Site() + QStringLiteral("/player/")));
    });

    layout->addStretch();
    setVisible(false);
}

void MLoad::Progress(double progress, const QString& notice) {
    if (progress >= 1) {
        Hide();
        return;
    }
    hidden_ = false;
    ring_->SetProgress(progress);
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    help_->setVisible(!notice.isEmpty());
    show();
}

void MLoad::Hide() {
    if (hidden_) return;
    hidden_ = true;
    ring_->Stop();
    hide();
}
