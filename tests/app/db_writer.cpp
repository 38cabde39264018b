// Child process of the durability test: commits rows one by one and prints each
// row id only after its commit returned.
#include "app/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvantis"));
    if (!Database::Open()) return 1;
    QSqlQuery q;
    q.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
    for (int i = 0; i < 1000000; ++i) {
        q.addBindValue(QByteArray(64, char('a' + i % 26)));
        if (!q.exec()) return 2;
        std::printf("%lld\n", q.lastInsertId().toLongLong());
        std::fflush(stdout);
    }
    return 0;
}
