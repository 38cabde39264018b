#pragma once
#include <QWidget>
#include <memory>

class Decoder;
class MVideo;

// A window that plays one cache file onto one video surface through the Decoder's picture box,
// the way the video area will: the surface keeps the video's aspect ratio inside the
// window and the Decoder is told the surface's size in device pixels.
// Keys: space pauses and resumes, Left and Right step 10 seconds, Up and Down change the
// rate by 0.5, Escape closes.
class VHarness final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VHarness)

public:
    // gpu: the OpenGL surface, else the software one.
    VHarness(Decoder& decoder, bool gpu, QWidget* parent = nullptr);
    ~VHarness() override;

    MVideo& Surface() { return *surface_; }
    // Last second reported by Playing, -2 at the end of the media.
    int Second() const { return second_; }
    int Paints() const { return paints_; }

Q_SIGNALS:
    void Painted(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Started(int width, int height);
    void Layout();

    Decoder& decoder_;
    std::unique_ptr<MVideo> surface_;
    QSize video_{1280, 720};
    int second_ = -1;
    int paints_ = 0;
    double rate_ = 1.0;
};
