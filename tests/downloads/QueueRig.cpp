/*
 * Sets up and checks the data the download tests share. AddCourse stores the same Digest that
 * PathOf builds request paths from, so the two must stay in step. Source returns the bytes it
 * writes, for comparison with Read of the fetched file.
 */
#include "QueueRig.h"

#include "library/CourseLibrary.h"
#include "media/CacheName.h"
#include "media/Downloader.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>

namespace QueueRig {
QByteArray Id(int n) {
    QByteArray id(12, '\0');
    id[0] = char(0xA0);
    // Keeps the low byte alone: Id(257) equals Id(1).
    id[11] = char(n);
    return id;
}

QByteArray Digest() {
    return QByteArray::fromHex("00112233445566778899aabbccddeeff");
}

bool AddCourse(const QByteArray& lid, const QByteArray& cid, const QString& folder) {
    QDir().mkpath(folder);
    CourseLibrary::Row row;
    row.lid = lid;
    row.cid = cid;
    row.digest = Digest();
    row.path = folder;
    // Empty JSON; a test that needs items updates the row afterwards.
    row.info = QStringLiteral("{}");
    row.data = QStringLiteral("[]");
    return CourseLibrary::Store(row, QJsonObject());
}

QByteArray Source(const QString& folder, const QByteArray& mid, bool low, int variant, qint64 size,
                  quint32 seed) {
    // A fixed seed makes the content repeatable.
    QRandomGenerator random(seed);
    QByteArray bytes(int(CacheName::HeaderLength(variant) + size), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(random.bounded(256));
    // Set after the random fill, which would overwrite it.
    bytes[0] = char(variant);
    QDir().mkpath(folder);
    Write(folder + QLatin1Char('/') + CacheName::File(mid, low), bytes);
    return bytes;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    // A failed open reads like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString PathOf(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid, bool low) {
    const QString base = Downloader::Base(lid, Digest(), cid);
    // Cuts what precedes the first slash: "h/a/" gives "/a/".
    return base.mid(base.indexOf(QLatin1Char('/'))) + CacheName::File(mid, low);
}
} // namespace QueueRig
