// The program's start-up with the settings screen in the main window's sidebar. When the
// file named by ORV_SETTINGS_TRIGGER exists (it is consumed, so the instance the screen
// starts runs without it) the instance acts like a learner: ORV_SETTINGS_DO "restart"
// picks Farsi and answers "Restart", "reset" adds a course and answers "Reset DB". Every
// instance appends what it found to the file named by ORV_SETTINGS_OUT.
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "app/WDialog.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "settings/SSettings.h"
#include "tests/window/SessionRig.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTranslator>

namespace {
void Note(const QString& line) {
    QFile out(qEnvironmentVariable("ORV_SETTINGS_OUT"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append)) out.write(line.toUtf8() + '\n');
}

QString One(const QString& statement) {
    QSqlQuery q;
    return q.exec(statement) && q.next() ? q.value(0).toString() : QStringLiteral("-");
}

void Answer(const QString& button) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<WDialog*>(w))
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (d->isVisible() && b->text() == button) {
                    b->click();
                    return;
                }
    Note(QStringLiteral("no button ") + button);
}
} // namespace

int main(int argc, char** argv) {
    Start::PrepareProcess();
    QApplication app(argc, argv);
    Start::SetupApplication(app);
    if (!Database::Open()) return Start::DatabaseFailure();
    const bool act = QFile::remove(qEnvironmentVariable("ORV_SETTINGS_TRIGGER"));
    Config config;
    if (!act) {
        // The instance the first one started: what it finds before anything asks.
        Note(QStringLiteral("run args=%1 plang=%2 prate=%3 courses=%4 ver=%5")
                 .arg(app.arguments().size() - 1)
                 .arg(config.plang.isEmpty() ? QStringLiteral("-") : config.plang)
                 .arg(One(QStringLiteral("SELECT val FROM configs WHERE key='prate'")))
                 .arg(One(QStringLiteral("SELECT count(*) FROM courses")))
                 .arg(One(QStringLiteral("SELECT val FROM configs WHERE key='ver'"))));
        if (config.plang.isEmpty()) return 0; // a first start would ask for the language
        QTranslator translator;
        Start::InstallTranslation(translator, config);
        SSettings settings;
        Note(QStringLiteral("title=%1 ltr=%2").arg(settings.Title()->text()).arg(config.ltr));
        return 0;
    }
    config.SetLanguage(QStringLiteral("English"));
    QTranslator translator;
    Start::InstallTranslation(translator, config);
    Root root;
    Win& win = root.Window();
    auto* settings = new SSettings(win.Side());
    win.Side()->layout()->addWidget(settings);
    settings->show();
    const QString what = qEnvironmentVariable("ORV_SETTINGS_DO");
    QTimer::singleShot(0, &win, [&] {
        if (what == QLatin1String("restart")) {
            config.prate = 12; // moved on the rate control, stored only by the window's close
            auto* language = qobject_cast<QComboBox*>(settings->Control(QStringLiteral("plang")));
            language->setCurrentIndex(language->findText(QStringLiteral("Farsi")));
            Answer(QStringLiteral("Restart"));
        } else {
            QSqlQuery add;
            add.exec(QStringLiteral("REPLACE INTO courses (lid, cid, info, path, last) VALUES "
                                    "(x'0102', x'0304', '{}', '/tmp', 1)"));
            // A second reader keeps the log from being folded back when the program's own
            // connection closes: the new course lives only in the -wal file.
            QSqlDatabase keeper =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keeper"));
            keeper.setDatabaseName(Database::FilePath());
            keeper.open();
            QSqlQuery(QStringLiteral("SELECT count(*) FROM courses"), keeper).exec();
            Note(QStringLiteral("before courses=%1 wal=%2")
                     .arg(One(QStringLiteral("SELECT count(*) FROM courses")))
                     .arg(QFile(Database::FilePath() + QStringLiteral("-wal")).size()));
            settings->ResetButton()->click();
            Answer(QStringLiteral("Reset DB"));
        }
    });
    const int code = app.exec();
    Note(QStringLiteral("ended code=%1").arg(code));
    return code;
}
