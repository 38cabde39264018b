/*
 * Runs one package import from the command line and reports its outcome. The database is opened
 * first, CoursePackage then does the import and hands back two identifiers, and these look the
 * stored row up again, so the report shows the name and path the library holds. Each return closes
 * the connection, including the one after a failed open.
 */
#include "CourseImporter.h"

#include "BuildProfile.h"
#include "app/Database.h"
#include "course/CourseJson.h"
#include "library/CourseLibrary.h"
#include "library/CoursePackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

namespace {
void CloseDatabase() {
    {
        // The inner block ends the life of this handle before removeDatabase runs; Qt warns that a
        // connection is still in use when a handle to it remains.
        QSqlDatabase db =
            QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}
} // namespace

int CourseImporter::Import(const QString& package, const QString& storage, QTextStream& out,
                           QTextStream& err) {
    // The data folder follows the application name: the program's, so both meet.
    QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
    if (!Database::Open()) {
        err << "velq course import: cannot open the database " << Database::FilePath() << Qt::endl;
        CloseDatabase();
        return 1;
    }
    QString error;
    QByteArray lid, cid;
    // An empty storage stays empty, because QDir would turn it into the current directory.
    const QString absoluteStorage = storage.isEmpty() ? storage : QDir(storage).absolutePath();
    bool updated = false;
    if (!CoursePackage::Import(package, absoluteStorage, &error, &lid, &cid, &updated)) {
        err << "velq course import: " << package << ": " << error << Qt::endl;
        CloseDatabase();
        return 1;
    }
    CourseLibrary::Row row;
    QSqlError sqlError;
    CourseLibrary::Read(lid, cid, &row, &sqlError);
    const QString name = CourseJson::Text(CourseJson::Info(row.info).value(QLatin1String("name")));
    out << (updated ? "updated \"" : "imported \"") << name << "\" (enrolment " << lid.toHex()
        << ", course " << cid.toHex() << ")\n"
        << "  files:    " << row.path << "\n"
        << "  database: " << Database::FilePath() << Qt::endl;
    CloseDatabase();
    return 0;
}
