#include "library/WCourse.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/TitleMetrics.h"
#include "app/WDialog.h"
#include "course/CourseHtml.h"
#include "course/CourseJson.h"
#include "course/WAction.h"
#include "course/WShare.h"
#include "player_ui/RowKeys.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QTapAndHoldGesture>
#include <QVBoxLayout>
#include <utility>

WCourse::FolderChooser WCourse::chooseFolder = &QFileDialog::getExistingDirectory;

namespace {
constexpr int kDigestBytes = 16;

QChar DirectionMark() {
    return Config::Get() && Config::Get()->ltr ? QChar(0x200E) : QChar(0x200F);
}
} // namespace

WCourse::WCourse(const CourseLibrary::Row& row, QWidget* parent)
    : QWidget(parent), lid_(row.lid), cid_(row.cid), digest_(row.digest), path_(row.path) {
    setObjectName(QStringLiteral("course"));
    // A long touch stands in for the right click on touch screens.
    grabGesture(Qt::TapAndHoldGesture);
    RowKeys::Mark(this);

    const QJsonObject info = CourseJson::Info(row.info);
    const QString name = CourseJson::Text(info.value(QLatin1String("name")));
    const QString desc = CourseJson::Text(info.value(QLatin1String("desc")));
    name_ = name.toLower();
    desc_ = desc.toLower();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    const QChar mark = DirectionMark();
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("name"));
    nameLabel_->setCursor(Qt::PointingHandCursor);
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLabel_->setText(mark + TitleMetrics::Get().elidedText(name, Qt::ElideRight, 2300));
    nameLabel_->setToolTip(CourseHtml::PlainTip(name_));
    layout->addWidget(nameLabel_);

    // The description is the publisher's markup, shown as it is but never followed; its
    // pictures come from the course's image folder only.
    descLabel_ = new QLabel(this);
    descLabel_->setObjectName(QStringLiteral("desc"));
    descLabel_->setTextFormat(Qt::RichText);
    descLabel_->setText(CourseHtml::Label(QStringLiteral("<div style='line-height: 1.1;'>") +
                                              CourseHtml::Directed(desc, mark) +
                                              QStringLiteral("</div>"),
                                          path_ + QStringLiteral("/data")));
    descLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    descLabel_->setOpenExternalLinks(false);
    descLabel_->setContentsMargins(0, 0, 0, 0);
    descLabel_->setWordWrap(true);
    layout->addWidget(descLabel_);

    // What is done of the course, and the way back into it.
    done_ = CourseProgress::OfCourse(lid_, cid_);
    auto* progress = new QWidget(this);
    auto* line = new QHBoxLayout(progress);
    line->setContentsMargins(0, 3, 0, 0);
    line->setSpacing(10);
    auto* share = new QWidget(progress);
    auto* shareColumn = new QVBoxLayout(share);
    shareColumn->setContentsMargins(0, 0, 0, 0);
    shareColumn->setSpacing(4);
    shareLabel_ = new QLabel(tr("%1% Done").arg(done_.Percent()), share);
    shareLabel_->setObjectName(QStringLiteral("time"));
    shareLabel_->setTextFormat(Qt::PlainText);
    shareColumn->addWidget(shareLabel_);
    shareBar_ = new WShare(share);
    shareBar_->SetPermille(done_.total > 0 ? done_.done * 1000 / done_.total : 0);
    shareColumn->addWidget(shareBar_);
    line->addWidget(share, 1, Qt::AlignBottom);
    continue_ = new QPushButton(tr("Continue"), progress);
    continue_->setObjectName(QStringLiteral("continue"));
    continue_->setCursor(Qt::PointingHandCursor);
    continue_->setStyleSheet(QStringLiteral("QPushButton {background: ") +
                             QLatin1String(Profile::AccentColor) +
                             QStringLiteral("; color: #FFF; font-size: 13px; font-weight: bold; "
                                            "border-radius: 5px; padding: 3px 12px 5px}"));
    connect(continue_, &QPushButton::clicked, this, [this] {
        if (isEnabled()) Q_EMIT ContinueAsked(lid_, cid_);
    });
    line->addWidget(continue_, 0, Qt::AlignBottom);
    layout->addWidget(progress);
}

QUrl WCourse::SupportPage() const {
    return QUrl(QStringLiteral("https://") + Addresses::Site() + QLatin1Char('/') +
                QString::fromLatin1(lid_.toHex()) + QLatin1Char('/') +
                QString::fromLatin1(cid_.toHex()));
}

QUrl WCourse::DownloadPage() const {
    // The digest is always written as 32 digits, also when none came with the course.
    QByteArray digest = digest_.left(kDigestBytes);
    digest.append(QByteArray(kDigestBytes - digest.size(), '\0'));
    return QUrl(QStringLiteral("https://") + Addresses::Site() + QLatin1Char('/') +
                QString::fromLatin1(lid_.toHex()) + QLatin1Char('/') +
                QString::fromLatin1(digest.toHex()) + QStringLiteral("/#") +
                QString::fromLatin1(cid_.toHex()));
}

void WCourse::Menu(const QPoint& screenPos) {
    QPointer<QMenu> menu = new QMenu(this);
    QAction* support = new WAction(tr("Support Page"), menu);
    QAction* download = new WAction(tr("Download Page"), menu);
    QAction* show = new WAction(tr("Show Storage Location"), menu);
    QAction* change = new WAction(tr("Change Storage Location"), menu);
    QAction* files = new WAction(tr("Delete Files"), menu);
    QAction* course = new WAction(tr("Delete Course"), menu);
    menu->addActions({support, download, show, change, files, course});

    QPointer<WCourse> self = this;
    QAction* chosen = menu->exec(screenPos);
    // The list may have been rebuilt while the menu was open.
    if (!self) return;
    delete menu;
    if (!chosen) return;
    if (chosen == support)
        QDesktopServices::openUrl(SupportPage());
    else if (chosen == download)
        QDesktopServices::openUrl(DownloadPage());
    else if (chosen == show)
        ShowStorage();
    else if (chosen == change)
        ChangeStorage();
    else if (chosen == files)
        ConfirmDeleteFiles();
    else if (chosen == course)
        ConfirmDeleteCourse();
}

void WCourse::ShowStorage() {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path_))) return;
    // No file browser: the learner can at least take the path elsewhere.
    auto* dialog = new WDialog(this);
    const QString path = path_;
    dialog->AddButton(tr("Copy"), [path] { QGuiApplication::clipboard()->setText(path); });
    dialog->SetMessage(path.toHtmlEscaped(), true);
}

void WCourse::ChangeStorage() {
    const QString chosen =
        chooseFolder(this, tr("Choose New Location"), path_, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return;
    // Only the record moves; the files stay where they are until the learner moves them.
    path_ = chosen;
    CourseLibrary::SetPath(lid_, cid_, path_);
}

void WCourse::ConfirmDeleteFiles() {
    auto* dialog = new WDialog(this);
    dialog->SetMessage(tr("Delete %1 Files?").arg(name_.toHtmlEscaped()), false);
    dialog->AddButton(tr("Cancel"));
    QPointer<WCourse> self = this;
    dialog->AddButton(tr("Delete Files"), [self] {
        if (self) self->DeleteFiles();
    });
    dialog->exec();
}

void WCourse::DeleteFiles() {
    // Only the files the outline names are the course's; the folder may be one the learner
    // also keeps other things in.
    CourseLibrary::Row row;
    QSqlError error;
    if (!CourseLibrary::Read(lid_, cid_, &row, &error)) {
        if (error.isValid()) Q_EMIT DbFailed(error);
        return;
    }
    const QString folder = path_;
    const QJsonArray data = CourseJson::Data(row.data);
    QPointer<WCourse> self = this;
    auto remove = [self, folder, data] {
        const QStringList left = CourseLibrary::DeleteFiles(folder, data);
        if (left.isEmpty() || !self) return;
        QStringList shown;
        for (const QString& path : left)
            shown << path.toHtmlEscaped();
        self->Notice(
            tr("Not Deleted %1.").arg(QStringLiteral("<br>") + shown.join(QStringLiteral("<br>"))),
            tr("Close"));
    };
    if (!release_) {
        remove();
        return;
    }
    // The download queue may be writing one of them: it would go on into the unlinked file
    // and call it complete.
    QStringList files;
    for (const QString& name : CourseLibrary::MediaFiles(data))
        files << QDir(folder).filePath(name);
    release_(files, remove);
}

void WCourse::ConfirmDeleteCourse() {
    auto* dialog = new WDialog(this);
    dialog->SetMessage(tr("Delete %1 Course?").arg(name_.toHtmlEscaped()), false);
    dialog->AddButton(tr("Cancel"));
    QPointer<WCourse> self = this;
    dialog->AddButton(tr("Delete Course"), [self] {
        if (!self) return;
        CourseLibrary::DeleteCourse(self->lid_, self->cid_);
        Q_EMIT self->Deleted();
    });
    dialog->exec();
}

void WCourse::Notice(const QString& message, const QString& button) {
    auto* dialog = new WDialog(this);
    dialog->AddButton(button);
    dialog->SetMessage(message, true);
}

bool WCourse::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        held_ = false;
        click_.Press(this, static_cast<QMouseEvent*>(event));
        return QWidget::event(event);
    case QEvent::MouseButtonRelease: {
        if (!isEnabled()) return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = click_.Release(this, mouse);
        // The end of a long touch has shown the menu; it does not open the course too.
        if (std::exchange(held_, false) && mouse->button() == Qt::LeftButton) return true;
        if (click)
            Q_EMIT OpenAsked(lid_, cid_);
        else if (mouse->button() == Qt::RightButton)
            Menu(mapToGlobal(mouse->localPos().toPoint()));
        else if (mouse->button() != Qt::LeftButton)
            return QWidget::event(event); // the window's: the side buttons step the play
        return true;
    }
    case QEvent::Gesture: {
        if (!isEnabled()) return true;
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* hold =
                static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture))) {
            gestures->accept(hold);
            if (hold->state() == Qt::GestureStarted) {
                held_ = true;
                Menu(hold->position().toPoint());
            }
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void WCourse::keyPressEvent(QKeyEvent* event) {
    if (!isEnabled()) return;
    switch (RowKeys::Key(this, event)) {
    case RowKeys::Ask::Activate:
        Q_EMIT OpenAsked(lid_, cid_);
        break;
    case RowKeys::Ask::Menu:
        Menu(RowKeys::MenuPoint(this));
        break;
    default:
        break;
    }
}
