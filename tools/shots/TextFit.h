#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Finds text that the learner cannot read whole in a window: a label or a button whose
// text is wider or taller than the room its widget has, a text widget cut off by a
// parent it sticks out of, and two texts drawn over each other. Used by the picture
// gallery on every screen it draws, at every scale.
//
// A label whose text the program elides on purpose fits when the elided text does: one
// given its text elided ("…"), and one that draws it elided itself, which says so by a
// minimum size hint narrower than its text. What lies inside a scroll area only has to
// fit across: it may scroll out of sight up and down.
class TextFit final {
public:
    // One line per fault, naming the widgets and their texts; empty when all fits.
    static QStringList Faults(const QWidget* window);

    TextFit() = delete;
};
