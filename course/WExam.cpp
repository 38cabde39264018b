/*
 * Hands everything to the row base, which keeps the item.
 */
#include "course/WExam.h"

WExam::WExam(const Outline::Item& item, WExam* prerequisite, WSegment* segment, QWidget* parent)
    : WContent(item, prerequisite, segment, parent) {}
