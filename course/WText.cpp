/*
 * Rewrites the body's image paths once, at construction, against the course folder's data
 * subfolder.
 */
#include "course/WText.h"

WText::WText(const Outline::Item& item, WExam* prerequisite, WSegment* segment,
             const QString& courseFolder, QWidget* parent)
    : WContent(item, prerequisite, segment, parent),
      body_(Outline::RewriteImages(item.body, courseFolder + QStringLiteral("/data"))) {}
