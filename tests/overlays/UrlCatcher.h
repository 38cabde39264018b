#pragma once
#include <QObject>
#include <QUrl>

// Takes the place of the system browser: remembers the addresses it is asked to open.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};
