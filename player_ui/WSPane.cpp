#include "player_ui/WSPane.h"

#include "overlays/WLoad.h"
#include "player_ui/BButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kQuietMs = 1500;
}

WSPane::WSPane(QWidget* parent) : WPane(parent) {
    searchRow_ = new QWidget(head_);
    searchRow_->setObjectName(QStringLiteral("search"));
    searchRow_->setVisible(false);
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(searchRow_);
    field_->setPlaceholderText(tr("Search"));
    // Course texts are mostly right-to-left; the line edit takes its text direction from
    // the direction key, as a keyboard with such a key would set it.
    QCoreApplication::postEvent(
        field_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier));
    row->addWidget(field_);
    close_ = new BButton(QStringLiteral("close"), tr("Close Search"), 18, 30, 0, 0, searchRow_);
    row->addWidget(close_);
    headLayout_->addWidget(searchRow_);

    open_ = new BButton(QStringLiteral("search"), tr("Search"), 18, 30, 0, 0, headRow_);
    headRowLayout_->addWidget(open_);

    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);

    loading_ = new WLoad(this, 50, 8, 22, QColor(QStringLiteral("#61D")));
    // The ring fills the room the list leaves and draws itself in its middle.
    loading_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout_->addWidget(loading_, 1);

    connect(open_, &QPushButton::clicked, this, [this] {
        field_->setFocus();
        searchRow_->show();
        headRow_->hide();
    });
    connect(close_, &QPushButton::clicked, this, &WSPane::CloseSearch);
    // textEdited, not textChanged: only the learner's typing starts a search.
    connect(field_, &QLineEdit::textEdited, this, &WSPane::Edited);
    connect(quiet_, &QTimer::timeout, this, &WSPane::Quiet);
}

void WSPane::Edited() {
    Scroll()->hide();
    loading_->SetProgress(0);
    quiet_->start(kQuietMs);
}

void WSPane::Quiet() {
    Search(field_->text().toLower());
    loading_->Stop();
    Scroll()->show();
}

void WSPane::CloseSearch() {
    // A pending quiet timer keeps running: it then searches for the empty text.
    Search(QString());
    field_->clear();
    headRow_->show();
    searchRow_->hide();
}

void WSPane::ResetSearch() {
    field_->clear();
    headRow_->show();
    searchRow_->hide();
}
