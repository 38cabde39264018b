/*
 * Renders the shared icons from SVG resources into one static hash that Get reads. Build must run
 * after the application object exists, because QPixmap needs it.
 */
#include "app/IconTable.h"

#include <QIcon>
#include <QTransform>

QHash<QString, QPixmap> IconTable::icons_;

void IconTable::Build() {
    if (!icons_.isEmpty()) return;
    for (const char* kind : {"vid", "aud", "exm", "txt", "dls"}) {
        const QString key = QLatin1String(kind);
        icons_.insert(key, QIcon(QStringLiteral(":/img/%1.svg").arg(key)).pixmap(13, 13));
    }
    const QTransform half = QTransform().rotate(180);
    const QPixmap up = QIcon(QStringLiteral(":/img/arrow.svg")).pixmap(15, 15);
    const QPixmap upB = QIcon(QStringLiteral(":/img/arrow_b.svg")).pixmap(15, 15);
    icons_.insert(QStringLiteral("uw"), up);
    icons_.insert(QStringLiteral("dw"), up.transformed(half));
    icons_.insert(QStringLiteral("ub"), upB);
    icons_.insert(QStringLiteral("db"), upB.transformed(half));
}

QPixmap IconTable::Get(const QString& key) {
    // value() adds no entry for an unknown key, as operator[] would; the returned copy shares its
    // pixel data.
    return icons_.value(key);
}
