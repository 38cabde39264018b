/*
 * Builds the header bar and keeps its window buttons in step with the state it is told. Only the
 * title's click is handled here, by OpenSite; the other buttons get no connection in this code.
 */
#include "player_ui/WHead.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "player_ui/BButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QUrl>

WHead::WHead(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("HEAD"));
    setFixedHeight(70);
    setStyleSheet(QStringLiteral(
        "#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgba(0, 0, 0, "
        "0.8), stop: 1 rgba(0, 0, 0, 0));}"));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(18, 15, 15, 23);

    title_ = new QPushButton(QString::fromUtf8(Profile::AppName), this);
    title_->setIcon(QIcon(QStringLiteral(":/skin/icon")));
    title_->setIconSize(QSize(32, 32));
    title_->setFlat(true);
    title_->setFocusPolicy(Qt::NoFocus);
    title_->setStyleSheet(
        QStringLiteral("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;"));
    title_->setCursor(Qt::PointingHandCursor);
    connect(title_, &QPushButton::clicked, this, &WHead::OpenSite);
    layout->addWidget(title_);
    layout->addStretch();

    const auto button = [this, layout](const char* icon, const QString& tip) {
        auto* b = new BButton(QLatin1String(icon), tip, 16, 26, 26, 0, this);
        layout->addWidget(b);
        return b;
    };
    pin_ = button("pin", tr("Always on Top"));
    min_ = button("min", tr("Minimize"));
    max_ = button("max", tr("Maximize"));
    norm_ = button("norm", tr("Normalize"));
    // The bar starts as for a normal window, with nothing to restore, until SetState says
    // otherwise.
    norm_->hide();
    full_ = button("full", tr("Full Screen"));
    exit_ = button("close", tr("Exit"));
}

void WHead::SetPinned(bool pinned) {
    pin_->SetIcon(pinned ? QStringLiteral("pin_on") : QStringLiteral("pin"));
}

// Restore shows in either state, while maximise and full screen each hide only in their own. A
// full-screen window that is not maximised therefore offers restore and maximise.
void WHead::SetState(bool maximised, bool fullScreen) {
    norm_->setVisible(maximised || fullScreen);
    max_->setVisible(!maximised);
    full_->setVisible(!fullScreen);
}

void WHead::OpenSite() {
    // The site address is "<host>/<language>": open the host without its first label
    // (www.example.com/en gives https://example.com).
    QString site = Addresses::Site();
    site.remove(0, site.indexOf(QLatin1Char('.')) + 1);
    // Drops the slash and a two-letter language code; an address ending in any other form would be
    // cut in the wrong place.
    site.chop(3);
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + site));
}
