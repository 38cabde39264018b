#pragma once
#include <QString>
#include <QStringList>

// The learner's captions choice, kept in the configuration: shown or not, the language
// and the size. Each change is stored at once. Interface thread only.
class CaptionChoice final {
public:
    enum Size { Small = 1, Medium = 2, Large = 3 };

    static bool Shown();
    static void SetShown(bool shown);
    // The language last chosen; empty when none was.
    static QString Language();
    static void SetLanguage(const QString& lang);
    static int TextSize();
    static void SetTextSize(int size);

    // Which of an item's caption languages to show: the one last chosen when the item has
    // it, else the interface language's, else the first. Empty when langs is.
    static QString Pick(const QStringList& langs);
    // The language (a code such as "en", "fa" or "pt-BR") is written right to left.
    static bool RightToLeft(const QString& lang);
};
