#pragma once
#include <QLabel>
#include <QString>

// The caption line over the video: centred, light text on a dark backing, plain text
// whatever the file held. Hidden while there is nothing to say. The video area places it
// above the foot bar.
class LCaption final : public QLabel {
    Q_OBJECT
public:
    explicit LCaption(QWidget* parent = nullptr);

    // The cue's text (lines joined by "\n"), written right to left when rightToLeft; an
    // empty text hides the line.
    void SetCue(const QString& text, bool rightToLeft);
    // 1 small, 2 medium, 3 large.
    void SetTextSize(int size);
    // The cue's text as given, without the direction marks the line adds.
    QString Cue() const { return cue_; }
    int TextSize() const { return size_; }
    // Pixel size of the text for a size and an area height: larger in a larger video.
    static int PixelSize(int size, int areaHeight);

    // Fits the line into an area of that width, its bottom edge at bottom.
    void Place(int areaWidth, int bottom);

private:
    void Restyle();
    void Fit();

    QString cue_;
    int size_ = 2;
    int areaHeight_ = 0;
    int areaWidth_ = 0;
    int bottom_ = 0;
};
