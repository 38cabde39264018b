#pragma once
// What the course screen's tests share: a window that stands in for the main window and
// records what the rows ask of it, and a small builder for course documents.
#include "course/CourseHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QWidget>

class SCourse;
class WContent;
class WMedia;

class HostWindow final : public QWidget, public CourseHost {
public:
    HostWindow();

    void Select(WContent* item) override { selected << item; }
    void AddDownload(WMedia* item, int variant) override { downloads << qMakePair(item, variant); }
    void DeleteMedia(WMedia* item) override { deleted << item; }
    void Leave(int type, int, const QString&) override { left << type; }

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
