#pragma once
#include "course/WContent.h"

// A text or downloads row; the text viewer shows its body.
class WText final : public WContent {
    Q_OBJECT
public:
    WText(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
          const QString& courseFolder, QWidget* parent = nullptr);

    // The body with its image paths pointing into the course's image folder.
    const QString& Body() const { return body_; }

private:
    const QString body_;
};
