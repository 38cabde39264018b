/*
 * Builds the captions button and its menu, and passes the user's choices on as signals. The
 * setters copy the outside state into fields and into the menu's check marks. Rebuild makes the
 * whole menu again from those fields, so a new language list loses neither the shown state nor the
 * size. QAction pointers taken from the getters last only until the next Rebuild.
 */
#include "player_ui/WCaption.h"

#include "player_ui/BButton.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>

WCaption::WCaption(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    button_ = new BButton(QStringLiteral("cc"), tr("Captions"), 24, 42, 42, 14, this);
    layout->addWidget(button_);
    menu_ = new QMenu(this);
    connect(button_, &QPushButton::clicked, this, [this] {
        // Above the button: the foot bar lies at the bottom of the video.
        const QSize size = menu_->sizeHint();
        // Lines up the right edges: a 42 wide button and a 150 wide menu give x = -108.
        menu_->popup(button_->mapToGlobal(QPoint(button_->width() - size.width(), -size.height())));
    });
    // SetShown and SizeAction use show_ and sizes_ unchecked, so the menu has to exist before the
    // constructor ends.
    Rebuild();
    hide();
}

QString WCaption::LanguageName(const QString& lang) {
    const QLocale locale(lang);
    // QLocale falls back to the C locale for a code it does not know; the code itself is then the
    // name.
    const QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    if (name.isEmpty()) return lang;
    // Names come lower case in some languages; a menu entry starts with a capital.
    return name.left(1).toUpper() + name.mid(1);
}

void WCaption::SetLanguages(const QStringList& langs, const QString& current) {
    langs_ = langs;
    current_ = current;
    setVisible(!langs.isEmpty());
    Rebuild();
}

void WCaption::SetShown(bool shown) {
    shown_ = shown;
    // setChecked does not emit triggered, so telling the state back here does not send ShownChosen
    // again.
    show_->setChecked(shown);
    button_->SetIcon(shown ? QStringLiteral("cc_on") : QStringLiteral("cc"));
}

void WCaption::SetTextSize(int size) {
    size_ = size;
    if (QAction* action = SizeAction(size)) action->setChecked(true);
}

QAction* WCaption::LanguageAction(const QString& lang) const {
    if (!languages_) return nullptr;
    for (QAction* action : languages_->actions())
        if (action->data().toString() == lang) return action;
    return nullptr;
}

QAction* WCaption::SizeAction(int size) const {
    for (QAction* action : sizes_->actions())
        if (action->data().toInt() == size) return action;
    return nullptr;
}

void WCaption::Rebuild() {
    menu_->clear();
    // Clearing the menu deletes its actions, but the groups are children of this widget and would
    // pile up with each rebuild. On the first call both are null.
    for (QObject* group : {static_cast<QObject*>(languages_), static_cast<QObject*>(sizes_)})
        delete group;
    // Stays null with fewer than two languages, which LanguageAction checks for; sizes_ is always
    // made again below.
    languages_ = nullptr;

    show_ = menu_->addAction(tr("Show Captions"));
    show_->setCheckable(true);
    show_->setChecked(shown_);
    connect(show_, &QAction::triggered, this, &WCaption::ShownChosen);

    // The language is a choice only when there is one to make.
    if (langs_.size() > 1) {
        menu_->addSeparator();
        languages_ = new QActionGroup(this);
        for (const QString& lang : langs_) {
            QAction* action = menu_->addAction(LanguageName(lang));
            action->setCheckable(true);
            action->setChecked(lang == current_);
            action->setData(lang);
            languages_->addAction(action);
            connect(action, &QAction::triggered, this,
                    [this, lang] { Q_EMIT LanguageChosen(lang); });
        }
    }

    menu_->addSeparator();
    sizes_ = new QActionGroup(this);
    const QString names[] = {tr("Small"), tr("Medium"), tr("Large")};
    for (int size = 1; size <= 3; ++size) {
        QAction* action = menu_->addAction(names[size - 1]);
        action->setCheckable(true);
        action->setChecked(size == size_);
        action->setData(size);
        sizes_->addAction(action);
        connect(action, &QAction::triggered, this, [this, size] { Q_EMIT SizeChosen(size); });
    }

    menu_->addSeparator();
    transcript_ = menu_->addAction(tr("Transcript"));
    connect(transcript_, &QAction::triggered, this, &WCaption::TranscriptAsked);
}
