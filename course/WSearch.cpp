/*
 * Matching is case-sensitive against copies lower-cased once, so callers pass text already
 * lowered.
 */
#include "course/WSearch.h"

void WSearch::SetSearchTexts(const QString& name, const QString& desc) {
    lowName_ = name.toLower();
    lowDesc_ = desc.toLower();
}

bool WSearch::Matches(const QString& text) const {
    return text.isEmpty() || lowName_.contains(text) || lowDesc_.contains(text);
}
