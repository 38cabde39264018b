// The program's start-up, plus one database error raised after the main window is up
// when the file named by ORV_RESET_TRIGGER exists (it is consumed, so the instance that
// the reset starts runs like the program itself).
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "tests/window/SessionRig.h"
#include "window/Win.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv) {
    Start::PrepareProcess();
    QApplication app(argc, argv);
    Start::SetupApplication(app);
    if (!Database::Open()) return Start::DatabaseFailure();
    Config config;
    Start::SetLanguage(config);
    QTranslator translator;
    Start::InstallTranslation(translator, config);
    Root root;
    Win& win = root.Window();
    QTimer::singleShot(0, &win, [&win] {
        if (!QFile::remove(qEnvironmentVariable("ORV_RESET_TRIGGER"))) return;
        QSqlQuery failing;
        failing.exec(QStringLiteral("SELECT * FROM no_such_table"));
        win.DbError(failing.lastError());
    });
    return app.exec();
}
