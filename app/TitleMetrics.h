#pragma once
#include <QFontMetrics>
#include <memory>

// The one font-metrics object that lists and headers elide their titles with. Its point
// size makes the average character 78 pixels wide, so a 2300-pixel elision keeps about 29
// characters whatever the screen density. Built once by the main window; lives until exit.
class TitleMetrics final {
public:
    static void Build();
    // Built on first use when Build has not run yet.
    static const QFontMetrics& Get();
    // floor(78 / w x 100), w the average character width of the family at 100 points.
    static int PointSize();

    TitleMetrics() = delete;

private:
    static std::unique_ptr<QFontMetrics> metrics_;
};
