/*
 * Rebuilds the list of found cues under a row from scratch on each Set. A line's click passes
 * through as Asked with the cue's start.
 */
#include "course/WCueHits.h"

#include "BuildProfile.h"
#include "course/WCueLine.h"

#include <QLabel>
#include <QVBoxLayout>

WCueHits::WCueHits(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cues"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    setStyleSheet(QStringLiteral("#cuetime, #more {font-size: 11px; color: ") +
                  QLatin1String(Profile::AccentColor) +
                  QStringLiteral("} #cuetext {font-size: 12px; color: ") +
                  QLatin1String(Profile::TextColor) + QStringLiteral("}"));
}

void WCueHits::Set(const QVector<CaptionIndex::Hit>& hits, int found) {
    // Deleting a child widget also takes it out of the layout, so the new lines start from an
    // empty box.
    for (WCueLine* line : lines_)
        delete line;
    lines_.clear();
    delete more_;
    more_ = nullptr;
    auto* box = static_cast<QVBoxLayout*>(layout());
    for (const CaptionIndex::Hit& hit : hits) {
        auto* line = new WCueLine(hit.start, hit.text, this);
        connect(line, &WCueLine::Asked, this, &WCueHits::Asked);
        box->addWidget(line);
        lines_.append(line);
    }
    // With 3 hits handed over and 8 found, the label reports 5 more.
    if (found > hits.size()) {
        more_ = new QLabel(tr("%1 more found in what is said").arg(found - hits.size()), this);
        more_->setObjectName(QStringLiteral("more"));
        box->addWidget(more_);
    }
    setVisible(found > 0);
}
