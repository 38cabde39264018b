#include "library/SCourses.h"

#include "app/WDialog.h"
#include "library/CourseLibrary.h"
#include "library/CoursePackage.h"
#include "library/WCourse.h"
#include "player_ui/BButton.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSqlError>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The local folders among the dragged things; anything else is not a course package.
QStringList Folders(const QMimeData* mime) {
    QStringList folders;
    if (!mime || !mime->hasUrls()) return folders;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) folders << path;
    }
    return folders;
}
} // namespace

SCourses::SCourses(QWidget* parent) : WSPane(parent) {
    Title()->setText(tr("Courses List"));
    BackButton()->hide();

    // After the title and before the search button, which stays at the end of the row.
    downloads_ = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30, 0, 0,
                             HeaderRow());
    settings_ = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30, 0, 0, HeaderRow());
    const int search = headRowLayout_->indexOf(SearchButton());
    headRowLayout_->insertWidget(search, settings_);
    headRowLayout_->insertWidget(search, downloads_);

    setAcceptDrops(true);
}

bool SCourses::Reload() {
    ResetSearch();

    cards_.clear();
    empty_ = nullptr;
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(15, 15, 15, 15);
    listLayout_->setSpacing(15);
    // The old cards go when control is back in the event loop: one of them may be the
    // caller.
    SetContent(list_);

    QVector<CourseLibrary::Row> rows;
    QSqlError error;
    bool listed = CourseLibrary::List(&rows, &error);
    if (!listed) {
        Q_EMIT DbFailed(error);
        rows.clear();
    }
    for (const CourseLibrary::Row& row : rows) {
        auto* card = new WCourse(row, list_);
        card->SetRelease(release_);
        connect(card, &WCourse::OpenAsked, this, &SCourses::CourseAsked);
        connect(card, &WCourse::ContinueAsked, this, &SCourses::ContinueAsked);
        connect(card, &WCourse::DbFailed, this, &SCourses::DbFailed);
        // Later, so that the list is not rebuilt under the card's own handler.
        connect(card, &WCourse::Deleted, this,
                [this] { QTimer::singleShot(1, this, [this] { Q_EMIT CoursesChanged(); }); });
        listLayout_->addWidget(card);
        cards_.append(card);
    }
    if (listed && cards_.isEmpty()) {
        // A first start: without a word here the sidebar would look broken.
        empty_ = new QLabel(tr("No Courses."), list_);
        empty_->setObjectName(QStringLiteral("empty"));
        empty_->setTextFormat(Qt::PlainText);
        empty_->setWordWrap(true);
        listLayout_->addWidget(empty_);
    }
    listLayout_->addStretch();

    // Shown and enabled in every case, so that the header buttons stay within reach.
    show();
    QCoreApplication::processEvents();
    setEnabled(true);
    return !cards_.isEmpty();
}

void SCourses::Search(const QString& text) {
    for (WCourse* card : qAsConst(cards_))
        card->setVisible(text.isEmpty() || card->Name().contains(text) ||
                         card->Description().contains(text));
}

void SCourses::HideForCourse() {
    setEnabled(false);
    QCoreApplication::processEvents();
    hide();
}

void SCourses::Import(const QString& folder) {
    QString error;
    if (!CoursePackage::Import(folder, QString(), &error)) {
        auto* dialog = new WDialog(this);
        dialog->AddButton(tr("Close"));
        dialog->SetMessage(tr("Import Failed %1.").arg(error.toHtmlEscaped()), true);
    }
    Reload();
}

void SCourses::dragEnterEvent(QDragEnterEvent* event) {
    if (!Folders(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void SCourses::dragMoveEvent(QDragMoveEvent* event) {
    if (!Folders(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void SCourses::dropEvent(QDropEvent* event) {
    const QStringList folders = Folders(event->mimeData());
    if (folders.isEmpty()) return;
    event->acceptProposedAction();
    // After the drop has returned: the import takes a while and may show a dialog, and
    // the source of the drag is waiting for its answer.
    QTimer::singleShot(0, this, [this, folders] {
        for (const QString& folder : folders)
            Import(folder);
    });
}
