// The real window for a screen reader to read: a course of four items in one segment (a
// lesson, a text, a prerequisite exam and a lesson behind it), its first lesson played to
// its third second and paused. Prints "ready" when the window shows that, and runs until
// it is closed or its input ends. Started by atspi_read.py with the interface language
// as its argument.
#include "BuildProfile.h"
#include "Rig.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "library/CourseLibrary.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/Win.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTranslator>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString language = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("English");
    QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
    Start::SetupApplication(app);
    if (!Database::Open()) return 1;
    Config config;
    config.SetLanguage(language);
    config.pcont = false;
    QTranslator translator;
    Start::InstallTranslation(translator, config);

    const MediaItem lesson = Rig::Make(61, Rig::Clip(60), false);
    const MediaItem after = Rig::Make(62, Rig::Clip(20), false);
    if (lesson.size[0] <= 0 || after.size[0] <= 0) return 1;
    const QByteArray lid(12, '\x61'), cid(12, '\x62');
    const QJsonArray data{
        QJsonObject{{"_id", "5e0000000000000000000061"},
                    {"type", "seg"},
                    {"name", "Week one"},
                    {"stat", 1}},
        Rig::MediaEntry(lesson, "Long lesson", 60),
        QJsonObject{{"_id", "1e0000000000000000000061"},
                    {"type", "txt"},
                    {"name", "Reading"},
                    {"stat", 1},
                    {"time", 5},
                    {"text", "<p>Read this.</p>"}},
        QJsonObject{{"_id", "e00000000000000000000061"},
                    {"type", "exm"},
                    {"name", "Gate"},
                    {"stat", 1},
                    {"exam", QJsonObject{{"preq", 1}, {"mark", 50}}},
                    {"items", QJsonArray{QJsonObject{{"_id", "9e0000000000000000000061"},
                                                     {"desc", "Two?"},
                                                     {"opts", QJsonArray{"2", "3"}}}}}},
        Rig::MediaEntry(after, "After the gate", 20),
    };
    CourseLibrary::Row row;
    row.lid = lid;
    row.cid = cid;
    row.digest = QByteArray(16, '\x01');
    row.path = Rig::Folder();
    row.info = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(cid.toHex())}, {"name", "Signals"}})
            .toJson(QJsonDocument::Compact));
    row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    if (!CourseLibrary::Store(row, QJsonObject{})) return 1;

    Root root;
    bool paused = false;
    QObject::connect(&root.Course(), &OpenCourse::Opened, &root,
                     [&root] { root.Course().Select(0); });
    QObject::connect(&root.Session(), &PlaySession::Position, &root, [&](int second) {
        if (paused || second < 3) return;
        paused = true;
        root.Window().Play(0);
        std::printf("ready\n");
        std::fflush(stdout);
    });
    root.Course().Open(lid, cid);

    // The reader ends the window by closing its input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (read(STDIN_FILENO, &c, 1) <= 0) app.quit();
    });
    const int rc = app.exec();
    root.Shutdown();
    return rc;
}
