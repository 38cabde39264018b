#pragma once
#include "media/PlayControl.h"

#include <QMutex>
#include <QVector>
#include <atomic>
#include <functional>

// Stands in for the Decoder's side of the byte source: flags a test sets, and a record of
// every Loading report.
class PlayDouble final : public PlayControl {
public:
    struct Report {
        double fraction;
        QString text;
    };

    std::atomic<bool> stopping{false};
    std::atomic<bool> seekPending{false};
    // PlayerHasFrames answers true this many more times.
    mutable std::atomic<int> framesLeft{0};
    // Called with every report, on the reporting thread.
    std::function<void(const Report&)> onReport;

    bool Stopping() const override { return stopping; }
    bool SeekPending() const override { return seekPending; }
    bool PlayerHasFrames() const override;
    void ReportLoading(double fraction, const QString& text) override;

    QVector<Report> Reports() const;
    // Reports made while the player still had frames (should stay 0).
    int ReportsBeforeDrain() const { return reportsBeforeDrain_; }

private:
    int reportsBeforeDrain_ = 0;
    mutable QMutex lock_;
    QVector<Report> reports_; // guarded by lock_
};
