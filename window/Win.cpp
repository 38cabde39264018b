#include "window/Win.h"

#include "app/Database.h"
#include "app/WDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlError>

Win::Win() : QFrame(nullptr) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QCoreApplication::applicationName());
    setFocusPolicy(Qt::ClickFocus);
    // The window's own layout never mirrors, whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

bool Win::DbError(const QSqlError& error) {
    if (error.type() == QSqlError::NoError) return false;
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Reset APP"), [] { Database::ResetDatabase(); });
    // The driver's text is plain text inside a rich-text message.
    dialog->SetMessage(QStringLiteral("<div>") + tr("DB %1 Error.").arg(int(error.type())) +
                           QStringLiteral("</div></div>") + error.text().toHtmlEscaped() +
                           QStringLiteral("</div>"),
                       true);
    return true;
}

void Win::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
    QCoreApplication::quit();
}
