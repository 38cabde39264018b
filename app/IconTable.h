#pragma once
#include <QHash>
#include <QPixmap>
#include <QString>

// Small pixmaps the outline rows and segment heads share, under short keys: the item
// kinds "vid", "aud", "exm", "txt", "dls" (13 x 13), and the segment arrows "uw", "dw",
// "ub", "db" (15 x 15; "dw" and "db" are "uw" and "ub" turned half round). Built once by
// the main window; lives until exit.
class IconTable final {
public:
    static void Build();
    // A null pixmap for a key that is not in the table.
    static QPixmap Get(const QString& key);

    IconTable() = delete;

private:
    static QHash<QString, QPixmap> icons_;
};
