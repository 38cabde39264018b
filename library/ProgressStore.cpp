#include "library/ProgressStore.h"

#include <QSqlQuery>
#include <QVariant>

int ProgressStore::Position(const QByteArray& item) {
    return int(Read(item));
}

bool ProgressStore::SetPosition(const QByteArray& item, int second) {
    return Write(item, second);
}

qint64 ProgressStore::FailedAt(const QByteArray& exam) {
    return Read(exam);
}

bool ProgressStore::SetFailedAt(const QByteArray& exam, qint64 seconds) {
    return Write(exam, seconds);
}

qint64 ProgressStore::Read(const QByteArray& id) {
    QSqlQuery read;
    read.prepare(QStringLiteral("SELECT num FROM metas WHERE id = ? AND key = 0"));
    read.addBindValue(id);
    if (!read.exec() || !read.next()) return 0;
    return read.value(0).toLongLong();
}

bool ProgressStore::Write(const QByteArray& id, qint64 value) {
    QSqlQuery store;
    store.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
    store.addBindValue(id);
    store.addBindValue(value);
    return store.exec();
}
