#pragma once
// What the course screen's tests share: a window that holds the screen and records what
// its rows ask, and a small builder for course documents.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QWidget>

class SCourse;
class WContent;
class WMedia;

class HostWindow final : public QWidget {
public:
    HostWindow();

    SCourse* course;
    QList<WContent*> selected;
    QList<QPair<WMedia*, int>> downloads;
    QList<WMedia*> deleted;
    QList<int> left;
};

// Entries of a course document; every entry is shown (stat 1) and gets a fresh identifier.
namespace Doc {
QString NextId();
QJsonObject Seg(const QString& name, const QString& desc = QString());
QJsonObject Media(const QString& name, int ms, const QString& desc = QString(), qint64 size = 1000,
                  qint64 lowSize = 0, const QString& type = "vid");
QJsonObject Text(const QString& name, int minutes, const QString& desc = QString());
QJsonObject Exam(const QString& name, int minutes, bool preq);
} // namespace Doc
