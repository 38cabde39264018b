#pragma once
#include <QString>
#include <QTranslator>

// For the tests' "looks" functions, which take pictures to look at in each language's
// interface: the data rows, the folder the pictures go to, and the row's translator,
// installed for this object's lifetime.
class LanguageShot final {
    Q_DISABLE_COPY_MOVE(LanguageShot)

public:
    // A "language" column with one row per interface language.
    static void AddRows();
    // Where the pictures go (ORV_SHOT_DIR); empty when none were asked for.
    static QString Folder();

    explicit LanguageShot(const QString& language);
    ~LanguageShot();
    // The language's translation was found and installed.
    bool Loaded() const { return loaded_; }
    // The picture's file: "<name>-<language>.png" in Folder().
    QString Path(const QString& name) const;

private:
    QString language_;
    QTranslator translator_;
    bool loaded_ = false;
};
