#pragma once
#include <QFrame>

class QSqlError;

// The program's one top-level window: frameless, it draws its own chrome.
class Win final : public QFrame {
    Q_OBJECT
public:
    // Builds and shows the window.
    Win();

    // Reports a failed database statement with a dialog whose only way out resets the
    // database. False, and nothing shown, when the error is no error.
    bool DbError(const QSqlError& error);

protected:
    void closeEvent(QCloseEvent* event) override;
};
