#include "course/WMedia.h"

#include "app/Config.h"
#include "app/WDialog.h"
#include "course/WAction.h"
#include "media/CacheName.h"
#include "player_ui/RowKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTapAndHoldGesture>
#include <utility>

WMedia::WMedia(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
               const QString& courseFolder, SCourse* course, QWidget* parent)
    : WContent(item, prerequisite, segment, parent), folder_(courseFolder), course_(course) {
    // A long touch stands in for the right click on touch screens.
    grabGesture(Qt::TapAndHoldGesture);
}

int WMedia::Variant() const {
    return Media().UsesLow(Config::Get() && Config::Get()->vlow) ? 1 : 0;
}

QString WMedia::FilePath(int variant) const {
    return QDir(folder_).filePath(CacheName::File(Id(), variant == 1));
}

void WMedia::Menu(const QPoint& screenPos) {
    const int variant = Variant();
    // A file that cannot be examined counts as missing and empty.
    const QFileInfo file(FilePath(variant));
    const bool exists = file.isFile();
    const qint64 onDisk = exists ? file.size() : 0;

    QPointer<QMenu> menu = new QMenu(this);
    QAction* add = nullptr;
    QAction* remove = nullptr;
    if (onDisk < Item().size[variant]) {
        add = new WAction(tr("Add to Download List"), menu);
        menu->addAction(add);
    }
    if (exists) {
        remove = new WAction(tr("Delete File"), menu);
        menu->addAction(remove);
    }
    if (!add && !remove) {
        delete menu;
        return;
    }

    QPointer<WMedia> self = this;
    QAction* chosen = menu->exec(screenPos);
    // The row may have gone with its course while the menu was open.
    if (!self) return;
    delete menu;
    if (!chosen) return;
    if (chosen == add) {
        Q_EMIT DownloadAsked(Index(), variant);
    } else if (chosen == remove) {
        ConfirmDelete();
    }
}

void WMedia::ConfirmDelete() {
    auto* dialog = new WDialog(this);
    // The name is the server's text: shown as written, not as markup.
    dialog->SetMessage(tr("Delete %1 File?").arg(Name().toHtmlEscaped()), false);
    dialog->AddButton(tr("Cancel"));
    QPointer<WMedia> self = this;
    dialog->AddButton(tr("Delete File"), [self] {
        if (!self) return;
        Q_EMIT self->DeleteAsked(self->Index());
    });
    dialog->exec();
}

void WMedia::mousePressEvent(QMouseEvent* event) {
    held_ = false;
    WContent::mousePressEvent(event);
}

void WMedia::mouseReleaseEvent(QMouseEvent* event) {
    // The end of a long touch has shown the menu; it does not open the item too.
    const bool click = Clicked(event);
    if (std::exchange(held_, false) && event->button() == Qt::LeftButton) return;
    if (click)
        Select();
    else if (event->button() == Qt::RightButton)
        Menu(mapToGlobal(event->localPos().toPoint()));
    else if (event->button() != Qt::LeftButton)
        event->ignore(); // the window's: the mouse's side buttons step the play
}

bool WMedia::event(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* hold =
                static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture))) {
            gestures->accept(hold);
            if (hold->state() == Qt::GestureStarted) {
                held_ = true;
                Menu(hold->position().toPoint());
            }
            return true;
        }
    }
    return WContent::event(event);
}

void WMedia::keyPressEvent(QKeyEvent* event) {
    if (RowKeys::MenuKey(event)) {
        event->accept();
        Menu(RowKeys::MenuPoint(this));
        return;
    }
    WContent::keyPressEvent(event);
}
