/*
 * Makes a single metrics object on demand: Get calls Build first, and Build returns at once when
 * the object exists.
 */
#include "app/TitleMetrics.h"

#include <QFont>
#include <cmath>

std::unique_ptr<QFontMetrics> TitleMetrics::metrics_;

int TitleMetrics::PointSize() {
    QFont probe(QStringLiteral("vqfont"));
    probe.setPointSize(100);
    const double width = QFontMetricsF(probe).averageCharWidth();
    if (width <= 0) return 100;
    // An average width of 52 pixels at 100 points gives 78 / 52 x 100 = 150 points.
    return int(std::floor(78.0 / width * 100.0));
}

void TitleMetrics::Build() {
    if (metrics_) return;
    QFont font(QStringLiteral("vqfont"));
    font.setPointSize(qMax(1, PointSize()));
    metrics_ = std::make_unique<QFontMetrics>(font);
}

const QFontMetrics& TitleMetrics::Get() {
    Build();
    return *metrics_;
}
