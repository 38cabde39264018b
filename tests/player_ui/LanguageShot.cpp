#include "LanguageShot.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

void LanguageShot::AddRows() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Farsi") << QStringLiteral("Farsi");
    QTest::newRow("Arabic") << QStringLiteral("Arabic");
    QTest::newRow("Kurdish") << QStringLiteral("Kurdi");
}

QString LanguageShot::Folder() {
    return qEnvironmentVariable("ORV_SHOT_DIR");
}

LanguageShot::LanguageShot(const QString& language) : language_(language) {
    loaded_ = translator_.load(QStringLiteral(":/qm/") + language) &&
              QCoreApplication::installTranslator(&translator_);
    // As in the program, the application's layout direction stays as it is: the widgets
    // that mirror for a right-to-left language read the configuration's flag.
}

LanguageShot::~LanguageShot() {
    // The next row, or the next test function, starts from the default interface.
    QCoreApplication::removeTranslator(&translator_);
}

QString LanguageShot::Path(const QString& name) const {
    return QDir(Folder()).filePath(name + QLatin1Char('-') + language_ + QStringLiteral(".png"));
}
