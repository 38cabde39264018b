#pragma once
// What the tests of the whole window share: the rows of the open course by index.
#include "course/SCourse.h"
#include "course/WContent.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "window/WSide.h"
#include "window/Win.h"

inline int RowIndex(const WContent* row) {
    return row ? row->Index() : -1;
}

// The row of the open course's current item, or null.
inline WContent* CurrentRow(const Root& root) {
    return root.Window().Side()->Course()->Rows().value(root.Course().Current());
}
