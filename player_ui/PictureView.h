#pragma once
#include <QString>

// The picture panel of the video area: the course picture, and a sound item's picture
// while it plays. The video area drives it through this face; the panel itself belongs to
// the course screens.
class PictureView {
public:
    virtual ~PictureView() = default;
    // The course's image folder, where the names below are looked up.
    virtual void SetFolder(const QString& folder) = 0;
    // Shows the named picture, or hides the panel when the name is empty or the picture
    // cannot be read.
    virtual void SetImage(const QString& name) = 0;
};
