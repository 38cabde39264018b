#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

// What the download queue's tests share: identifiers, a course in the library, cache
// files for the reference server and a clock the tests set.
namespace QueueRig {
// a0 00 .. 00 n: 12 bytes, distinct for n below 256.
QByteArray Id(int n);
// Stores a course whose storage folder is folder (created), with an access digest.
bool AddCourse(const QByteArray& lid, const QByteArray& cid, const QString& folder);
QByteArray Digest();
// A complete cache file of `size` payload bytes after the header block of variant,
// written to folder as the server's copy; returns its bytes.
QByteArray Source(const QString& folder, const QByteArray& mid, bool low, int variant, qint64 size,
                  quint32 seed = 1);
QByteArray Read(const QString& path);
bool Write(const QString& path, const QByteArray& bytes);
// The request path of a file on every download host.
QString PathOf(const QByteArray& lid, const QByteArray& cid, const QByteArray& mid, bool low);

// Local time that runs on from a time the test sets.
class Clock {
public:
    void Set(const QDateTime& t) {
        base_ = t;
        run_.start();
    }
    QDateTime Now() const { return base_.addMSecs(run_.isValid() ? run_.elapsed() : 0); }
    std::function<QDateTime()> Function() const {
        return [this] { return Now(); };
    }

private:
    QDateTime base_ = QDateTime::currentDateTime();
    QElapsedTimer run_;
};
} // namespace QueueRig
