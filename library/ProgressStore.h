#pragma once
#include <QByteArray>
#include <QtGlobal>

// The progress records ("metas" rows with key 0): a media item's last position in whole
// seconds, an exam's last failed attempt in seconds since 1970. Every read and write of
// the table goes through here. Interface thread, the default database connection.
class ProgressStore final {
public:
    // The stored position of a media item; 0 when there is none.
    static int Position(const QByteArray& item);
    static bool SetPosition(const QByteArray& item, int second);
    // When the exam was last failed; 0 when never.
    static qint64 FailedAt(const QByteArray& exam);
    static bool SetFailedAt(const QByteArray& exam, qint64 seconds);

    ProgressStore() = delete;

private:
    static qint64 Read(const QByteArray& id);
    static bool Write(const QByteArray& id, qint64 value);
};
