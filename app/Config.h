#pragma once
#include <QByteArray>
#include <QSqlQuery>
#include <QString>

// The learner's preferences, one typed field per key of the `configs` table.
// Created once at start-up after the database is open; lives until exit.
// Written only on the main thread; the media engine's threads read plain fields
// while they prepare an item (a stale read sees the old or the new value).
class Config final {
public:
    Config();
    static Config* Get() { return instance_; }

    void Save(const QString& key, const QString& text);
    void Save(const QString& key, int value);
    void SetLanguage(const QString& name);

    QString plang;
    bool ppause = false;
    bool pcont = true;
    int prate = 5;
    bool pratea = false;
    int pgain = 50;
    int pcache = 2;
    QByteArray precs;
    int dlfrom = -1;
    int dltill = 0;
    bool vlow = false;
    bool vhwd = false;
    bool vgpu = false;
    QString vapi = QStringLiteral("Auto");
    int vquality = 1;
    // The device setting that stands for the system's default output.
    static constexpr const char* kDefaultDevice = "Default Output Device";
    QString adevice = QString::fromLatin1(kDefaultDevice);
    int arate = 0;
    QString asample = QStringLiteral("Auto");
    int amono = 0;
    int aamp = 0;

    // Derived, not stored: the interface language is written left to right.
    bool ltr = false;

private:
    void SaveBytes(const QString& key, const QByteArray& value);

    QSqlQuery query_;
    static Config* instance_;
};
