/*
 * Shows a ring, a notice and a help button in a centred box, all driven by Progress. hidden_ and
 * the text left in the label are the memory of the last call: they tell a first showing or a new
 * notice from a mere step of the progress.
 */
#include "overlays/MLoad.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "overlays/AOverlay.h"
#include "overlays/CentredBox.h"
#include "overlays/WLoad.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

MLoad::MLoad(QWidget* parent) : QFrame(parent) {
    QWidget* box = nullptr;
    QVBoxLayout* layout = CentredBox::Build(this, &box);

    ring_ = new WLoad(box, 80, 9, 14, QColor(QLatin1String(Profile::AccentColor)));
    layout->addWidget(ring_, 0, Qt::AlignHCenter);

    notice_ = new QLabel(box);
    notice_->setAlignment(Qt::AlignCenter);
    // The fetcher's words, never markup.
    notice_->setTextFormat(Qt::PlainText);
    // A notice with an address is wider than the box at any text size.
    notice_->setWordWrap(true);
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
    // Said when it appears and when the fetcher's notice changes, not at every share.
    const bool news = hidden_ || notice != notice_->text();
    // The comparison must come before this line and setText, which overwrite what it reads. Calls
    // with 0.3 and 0.4 and the same notice announce once; a changed notice announces again.
    hidden_ = false;
    ring_->SetProgress(progress);
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    help_->setVisible(!notice.isEmpty());
    show();
    if (news) AOverlay::Announce(this);
}

// The ring's animation loops without end, so it is stopped explicitly. The notice's text stays
// until the next Progress replaces it.
void MLoad::Hide() {
    if (hidden_) return;
    hidden_ = true;
    ring_->Stop();
    hide();
}
