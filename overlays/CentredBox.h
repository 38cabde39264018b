#pragma once

class QFrame;
class QVBoxLayout;
class QWidget;

// The box both overlays of the video area centre their content in: at most 350 x 210
// pixels, in the middle of the overlay whatever its size.
class CentredBox final {
public:
    // Builds the box in overlay and returns its column, which starts with a stretch; the
    // caller adds the content and a closing stretch. box receives the box widget, the
    // parent of the content.
    static QVBoxLayout* Build(QFrame* overlay, QWidget** box);

    CentredBox() = delete;
};
