/*
 * Reads and writes the caption settings straight through the shared configuration and keeps no
 * state here. A setter changes the value in memory and then saves it under the same key, so the
 * next getter sees it. Without a configuration the setters do nothing and the getters give fixed
 * defaults. Pick combines the stored choice with the interface's language to settle on one of an
 * item's languages.
 */
#include "session/CaptionChoice.h"

#include "app/Config.h"

#include <QLocale>

bool CaptionChoice::Shown() {
    const Config* config = Config::Get();
    return config && config->cshow;
}

void CaptionChoice::SetShown(bool shown) {
    Config* config = Config::Get();
    if (!config) return;
    config->cshow = shown;
    config->Save(QStringLiteral("cshow"), shown ? 1 : 0);
}

QString CaptionChoice::Language() {
    const Config* config = Config::Get();
    return config ? config->clang : QString();
}

void CaptionChoice::SetLanguage(const QString& lang) {
    Config* config = Config::Get();
    if (!config) return;
    config->clang = lang;
    config->Save(QStringLiteral("clang"), lang);
}

int CaptionChoice::TextSize() {
    const Config* config = Config::Get();
    return config ? config->csize : Medium;
}

void CaptionChoice::SetTextSize(int size) {
    Config* config = Config::Get();
    // A size out of range is dropped, not clamped: 0 or 4 leaves the earlier size in memory and in
    // storage.
    if (!config || size < Small || size > Large) return;
    config->csize = size;
    config->Save(QStringLiteral("csize"), size);
}

namespace {
// The primary language subtag, lower case: "pt-BR" and "pt_br" give "pt".
QString Primary(const QString& lang) {
    return lang.section(QRegExp(QStringLiteral("[-_]")), 0, 0).toLower();
}
} // namespace

QString CaptionChoice::Pick(const QStringList& langs) {
    if (langs.isEmpty()) return QString();
    const QString chosen = Language();
    // The whole code must match, case included: with "pt" chosen, an item that has just "pt-BR"
    // goes on to the interface's language.
    if (!chosen.isEmpty() && langs.contains(chosen)) return chosen;
    // Else the interface language's, by the translation's name.
    const Config* config = Config::Get();
    const QString ui = config ? config->plang.toLower() : QString();
    const QString wanted = ui == QLatin1String("farsi")    ? QStringLiteral("fa")
                           : ui == QLatin1String("arabic") ? QStringLiteral("ar")
                           : ui == QLatin1String("kurdi")  ? QStringLiteral("ckb")
                                                           : QStringLiteral("en");
    // The list's order decides between variants: for "en", the list "fr", "en-GB", "en" gives
    // "en-GB".
    for (const QString& lang : langs) {
        const QString primary = Primary(lang);
        if (primary == wanted || (wanted == QLatin1String("ckb") && primary == QLatin1String("ku")))
            return lang;
    }
    return langs.first();
}

bool CaptionChoice::RightToLeft(const QString& lang) {
    static const QStringList kRightToLeft{
        QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),  QStringLiteral("iw"),
        QStringLiteral("ur"), QStringLiteral("ps"), QStringLiteral("ckb"), QStringLiteral("yi"),
        QStringLiteral("dv"), QStringLiteral("sd"), QStringLiteral("ug")};
    const QString primary = Primary(lang);
    if (kRightToLeft.contains(primary)) return true;
    // A script subtag says it outright ("ku-Arab", "az-Arab").
    if (lang.contains(QLatin1String("arab"), Qt::CaseInsensitive)) return true;
    // For a name it does not know, QLocale falls back to the C locale, which is left to right.
    return QLocale(lang).textDirection() == Qt::RightToLeft;
}
