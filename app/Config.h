#pragma once
#include "media/AudioFormat.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

// The learner's preferences, one typed field per key of the `configs` table.
// Created once at start-up after the database is open; lives until exit.
// Read and written only on the main thread: the media engine gets what a play needs as a
// value (PlaySetup) when the play is asked for.
class Config final {
public:
    Config();
    static Config* Get() { return instance_; }

    void Save(const QString& key, const QString& text);
    void Save(const QString& key, int value);
    void SetLanguage(const QString& name);

    // One field per stored key; their defaults and ranges are in the key table in
    // Config.cpp.
    QString plang;
    bool ppause;
    bool pcont;
    int prate;
    bool pratea;
    int pgain;
    int pcache;
    QByteArray precs;
    int dlfrom;
    int dltill;
    bool vlow;
    bool vhwd;
    bool vgpu;
    QString vapi;
    int vquality;
    // The device setting that stands for the system's default output.
    static constexpr const char* kDefaultDevice = AudioFormat::kDefaultDevice;
    QString adevice;
    int arate;
    QString asample;
    int amono;
    int aamp;
    // Captions: shown or not, the language last chosen (empty: none yet), the size (1 small,
    // 2 medium, 3 large).
    bool cshow;
    QString clang;
    int csize;

    // Derived, not stored: the interface language is written left to right.
    bool ltr = false;

private:
    void SaveBytes(const QString& key, const QByteArray& value);

    QSqlQuery query_;
    static Config* instance_;
};
