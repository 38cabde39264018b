/*
 * Turns an error's type and value into the words, picture and buttons of an overlay. Display()
 * takes one of three routes: types from Err::kFirstStage on get a numeric code, catalogued types
 * get their entry's text, and the rest get the caller's text or a generic line. The routes meet in
 * ShowMessage(), directly or through ShowHelp(), which sets the buttons from a bit mask, shows the
 * overlay and announces it. The help button's target is kept in anchor_ and read only when the
 * button is clicked.
 */
#include "overlays/MError.h"

#include "app/Addresses.h"
#include "app/Config.h"
#include "media/Errors.h"
#include "overlays/AOverlay.h"
#include "overlays/CentredBox.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// What fills the message's place holders.
enum class Args {
    None,
    Value,     // %1 = value
    TextValue, // %1 = text, %2 = value
};

// What fills the anchor's place holder.
enum class AnchorArg {
    None,
    One,   // the download page: "../#p1"
    Value, // %1 = value
};

// The message and link are untranslated keys that Display() passes to tr(), so their context has
// to stay "MError". An entry with a null link may have a null anchor too, because Display()
// returns before reading it.
struct Entry {
    int type;
    const char* message;
    Args args;
    const char* link; // help link text key; null: no help button
    const char* anchor;
    AnchorArg anchorArg;
    // Display() adds the caller's extra flags to these. kHelp is not listed in the catalogue,
    // since ShowHelp() sets it.
    int flags; // buttons besides the help button
};

// The catalogue. Its types, keys and anchors are what learners and the help pages see,
// so none of them change. Types from Err::kFirstStage on are handled apart.
const Entry catalogue[] = {
    {Err::kNewVersion, QT_TRANSLATE_NOOP("MError", "App UpNew."), Args::None,
     QT_TRANSLATE_NOOP("MError", "App DL"), "../#p%1", AnchorArg::One, 0},
    {Err::kNetwork, QT_TRANSLATE_NOOP("MError", "App Net %1."), Args::Value,
     QT_TRANSLATE_NOOP("MError", "Net Help"), "errors#net%1", AnchorArg::Value, 0},
    {Err::kAudioOutput, QT_TRANSLATE_NOOP("MError", "App Aduio %1."), Args::Value,
     QT_TRANSLATE_NOOP("MError", "Err Help"), "settings#aud-err", AnchorArg::None, 0},
    {Err::kExamFirst, QT_TRANSLATE_NOOP("MError", "App Exam."), Args::None, nullptr, nullptr,
     AnchorArg::None, MError::kGoToExam},
    {Err::kFileOpen, QT_TRANSLATE_NOOP("MError", "File Open %1."), Args::Value,
     QT_TRANSLATE_NOOP("MError", "Err Help"), "errors#fopen", AnchorArg::None, MError::kRetryItem},
    {Err::kFileRead, QT_TRANSLATE_NOOP("MError", "File Read %1."), Args::Value,
     QT_TRANSLATE_NOOP("MError", "Err Help"), "errors#fread", AnchorArg::None, MError::kRetryItem},
    {Err::kFileWrite, QT_TRANSLATE_NOOP("MError", "File Write %1."), Args::Value,
     QT_TRANSLATE_NOOP("MError", "Err Help"), "errors#fwrite", AnchorArg::None, MError::kRetryItem},
    {Err::kFileSpace, QT_TRANSLATE_NOOP("MError", "File Space %1 < %2."), Args::TextValue,
     QT_TRANSLATE_NOOP("MError", "Err Help"), "errors#fspace", AnchorArg::None, MError::kRetryItem},
    {Err::kVersionRetired, QT_TRANSLATE_NOOP("MError", "App UpReq."), Args::None,
     QT_TRANSLATE_NOOP("MError", "App DL"), "../#p%1", AnchorArg::One, 0},
    {Err::kNotOnServer, QT_TRANSLATE_NOOP("MError", "DL Unknown."), Args::None, nullptr, nullptr,
     AnchorArg::None, 0},
    {Err::kNeedsNewerApp, QT_TRANSLATE_NOOP("MError", "DL UpReq."), Args::None,
     QT_TRANSLATE_NOOP("MError", "App DL"), "../#p%1", AnchorArg::One, 0},
    {Err::kIncomplete, QT_TRANSLATE_NOOP("MError", "DL Incomplete."), Args::None, nullptr, nullptr,
     AnchorArg::None, 0},
};

// The first match wins, so a second entry of the same type would never be reached. Null sends
// Display() to its fallback text.
const Entry* entryOf(int type) {
    for (const Entry& entry : catalogue)
        if (entry.type == type) return &entry;
    return nullptr;
}

QPixmap renderPicture(const QString& path) {
    QPixmap pixmap(80, 80);
    // A new pixmap's content is undefined, so it is cleared before the SVG is drawn; otherwise the
    // parts the drawing leaves open would show garbage.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
} // namespace

// Both pictures are rendered once here, and Display() only swaps them. The widgets are built once
// too and later just shown, hidden or given new text.
MError::MError(QWidget* parent)
    : QFrame(parent), errorPicture_(renderPicture(QStringLiteral(":/img/error.svg"))),
      noticePicture_(renderPicture(QStringLiteral(":/img/errory.svg"))) {
    QWidget* box = nullptr;
    QVBoxLayout* layout = CentredBox::Build(this, &box);

    icon_ = new QLabel(box);
    icon_->setPixmap(errorPicture_);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);

    message_ = new QLabel(box);
    message_->setWordWrap(true);
    // Some messages are a server's own words: never read them as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setStyleSheet(QStringLiteral("font-size: 14px"));
    layout->addWidget(message_);

    foot_ = new QWidget(box);
    foot_->setObjectName(QStringLiteral("Foot"));
    foot_->setAttribute(Qt::WA_StyledBackground);
    auto* footLayout = new QHBoxLayout(foot_);
    footLayout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(foot_, 0, Qt::AlignHCenter);

    btns_ = new QWidget(foot_);
    btns_->setObjectName(QStringLiteral("Btns"));
    btns_->setAttribute(Qt::WA_StyledBackground);
    btns_->setCursor(Qt::PointingHandCursor);
    // Has to exist before the first addButton() call, which reaches it through btns_->layout().
    auto* btnsLayout = new QHBoxLayout(btns_);
    btnsLayout->setContentsMargins(0, 0, 0, 0);
    btnsLayout->setSpacing(1);
    footLayout->addWidget(btns_);

    // The order of these calls is the order of the buttons in the row. Two of them read "Retry"
    // but emit different signals, so the flags decide whether the item or the course is tried
    // again.
    connect(addButton(tr("Redownload"), kRedownload), &QPushButton::clicked, this,
            &MError::Redownload);
    connect(addButton(tr("Retry"), kRetryItem), &QPushButton::clicked, this, &MError::RetryItem);
    connect(addButton(tr("Retry"), kRetryCourse), &QPushButton::clicked, this,
            &MError::RetryCourse);
    connect(addButton(tr("Go to Exam"), kGoToExam), &QPushButton::clicked, this, &MError::GoToExam);
    connect(addButton(tr("Support"), kSupport), &QPushButton::clicked, this, &MError::Support);
    // The label stays empty until ShowHelp() sets it. The handler reads anchor_ at the click, so
    // it opens the page of the error shown at that time; an anchor such as "../#p1" leads out of
    // the help folder.
    connect(addButton(QString(), kHelp), &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + Addresses::Site() +
                                       QStringLiteral("/player/help/") + anchor_));
    });

    // Pairs with the stretch that CentredBox::Build() put at the top, which keeps the content in
    // the middle of the column.
    layout->addStretch();
    setVisible(false);
}

// Registers the button under its bit in buttons_, the list that ShowMessage() and Button() search.
// Each button needs a bit of its own, or Button() would find only the first.
QPushButton* MError::addButton(const QString& text, int bit) {
    auto* button = new QPushButton(text, btns_);
    button->setVisible(false);
    btns_->layout()->addWidget(button);
    buttons_.append({bit, button});
    return button;
}

namespace {
// Codes such as "613-22" and paths such as "C:" read left to right in every language. In a
// right-to-left sentence the bidirectional rules would turn them around ("22-613", ":C"):
// a left-to-right mark on each side keeps them as they are.
QString LeftToRight(const QString& text) {
    const Config* config = Config::Get();
    // Without a configuration the text stays unmarked, as in a left-to-right language.
    if (!config || config->ltr) return text;
    return QChar(0x200E) + text + QChar(0x200E);
}
} // namespace

void MError::Display(int type, int value, const QString& text, int extraFlags) {
    // Stopping is no error to report: the overlay goes away, and its message and buttons stay as
    // they were.
    if (type == Err::kStopping) {
        hide();
        return;
    }
    // Worked out at every call, so an error that follows a notice gets the error picture back.
    notice_ = type == Err::kNewVersion;
    icon_->setPixmap(notice_ ? noticePicture_ : errorPicture_);

    if (type >= Err::kFirstStage) {
        // The stage and the library's result without its sign: "Error 613-22".
        const QString code = QStringLiteral("%1-%2").arg(type).arg(-value);
        // The sign is turned because library failures are negative: -22 gives "613-22", while a
        // positive 5 would give "613--5".
        ShowMessage(tr("App Play %1.").arg(LeftToRight(code)),
                    kRetryItem | kRedownload | extraFlags);
        return;
    }
    const Entry* entry = entryOf(type);
    // The caller's own text is preferred and shown unchanged. In the generic line the value keeps
    // its sign, unlike in the stage code above.
    if (!entry) {
        ShowMessage(text.isEmpty() ? tr("Unknown Error %1-%2.")
                                         .arg(LeftToRight(QString::number(type)),
                                              LeftToRight(QString::number(value)))
                                   : text,
                    extraFlags);
        return;
    }

    QString message = tr(entry->message);
    // For TextValue, arg() with two strings fills both places in one pass, so a "%2" inside the
    // text is not taken for a place holder.
    if (entry->args == Args::Value)
        message = message.arg(value);
    else if (entry->args == Args::TextValue)
        message = message.arg(LeftToRight(text), QString::number(value));
    if (!entry->link) {
        ShowMessage(message, entry->flags | extraFlags);
        return;
    }
    QString anchor = QLatin1String(entry->anchor);
    // For example, a kNetwork error with value 7 turns "errors#net%1" into "errors#net7", and One
    // turns "../#p%1" into "../#p1".
    if (entry->anchorArg == AnchorArg::One)
        anchor = anchor.arg(1);
    else if (entry->anchorArg == AnchorArg::Value)
        anchor = anchor.arg(value);
    ShowHelp(message, anchor, entry->flags | extraFlags, tr(entry->link));
}

// The mask replaces the earlier set of buttons. kHelp only keeps the foot visible here: the help
// button itself is hidden, and the anchor is cleared so that no earlier target remains.
void MError::ShowMessage(const QString& message, int flags) {
    message_->setText(message);
    foot_->setVisible(flags != 0);
    for (const auto& [bit, button] : buttons_)
        button->setVisible(bit != kHelp && (flags & bit));
    anchor_.clear();
    show();
    // Comes after the new text is set, because AOverlay reads it back through Message().
    AOverlay::Announce(this);
}

void MError::ShowHelp(const QString& message, const QString& anchor, int flags,
                      const QString& linkText) {
    // Has to run first: it hides the help button and clears anchor_, so doing this after the lines
    // below would undo them.
    ShowMessage(message, flags | kHelp);
    QPushButton* help = Button(kHelp);
    help->setText(linkText);
    help->setVisible(true);
    anchor_ = anchor;
}

QString MError::Message() const {
    return message_->text();
}

QPixmap MError::Picture() const {
    return icon_->pixmap(Qt::ReturnByValue);
}

// Compares the whole value, so a mask of several bits finds no button and gives null.
QPushButton* MError::Button(int bit) const {
    for (const auto& [flag, button] : buttons_)
        if (flag == bit) return button;
    return nullptr;
}
