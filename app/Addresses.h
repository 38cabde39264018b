#pragma once
#include <QString>

// Process-wide addresses derived from the build profile.
class Addresses final {
public:
    // "https://<API host>/?p=1&v=33&u=<publisher>", fixed before main runs.
    static const QString& Api();
    // "<site host>/<first two letters of the language, lower case>", set at start-up.
    static const QString& Site();
    static void SetSite(const QString& language);
};
