#include "player_ui/LCaption.h"

#include <QStringList>
#include <algorithm>

namespace {
const QChar kLeftToRightMark(0x200E);
const QChar kRightToLeftMark(0x200F);
} // namespace

LCaption::LCaption(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("caption"));
    // Caption files come from the course: never markup, whatever they hold.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    Restyle();
}

void LCaption::SetCue(const QString& text, bool rightToLeft) {
    cue_ = text;
    if (text.isEmpty()) {
        clear();
        hide();
        return;
    }
    // Each line opens with its direction's mark, so that a Persian line that begins with a
    // Latin word still reads from the right, and an English one from the left.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.prepend(rightToLeft ? kRightToLeftMark : kLeftToRightMark);
    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setText(lines.join(QLatin1Char('\n')));
    Fit();
    show();
    raise();
}

void LCaption::SetTextSize(int size) {
    size_ = std::clamp(size, 1, 3);
    Restyle();
    Fit();
}

int LCaption::PixelSize(int size, int areaHeight) {
    // A twentieth of a medium video's height reads like a broadcast caption; never smaller
    // than the interface's own text.
    static const double kShare[] = {0.035, 0.047, 0.062};
    const int px = int(areaHeight * kShare[std::clamp(size, 1, 3) - 1]);
    static const int kLeast[] = {13, 16, 20};
    return std::max(px, kLeast[std::clamp(size, 1, 3) - 1]);
}

void LCaption::Restyle() {
    setStyleSheet(QStringLiteral("LCaption {background: rgba(0, 0, 0, 0.75); color: #FFF; "
                                 "border-radius: 4px; padding: 3px 10px 5px; font-size: %1px}")
                      .arg(PixelSize(size_, areaHeight_)));
}

void LCaption::Place(int areaWidth, int bottom) {
    areaWidth_ = areaWidth;
    bottom_ = bottom;
    const int height = parentWidget() ? parentWidget()->height() : 0;
    if (height != areaHeight_) {
        areaHeight_ = height;
        Restyle();
    }
    Fit();
}

void LCaption::Fit() {
    if (areaWidth_ <= 0) return;
    // At most four fifths of the area wide; short lines take only what they need.
    const int widest = std::max(40, areaWidth_ * 4 / 5);
    ensurePolished();
    const int width = std::min(widest, sizeHint().width());
    const int h = std::max(heightForWidth(width), sizeHint().height());
    setGeometry((areaWidth_ - width) / 2, bottom_ - h, width, h);
}
