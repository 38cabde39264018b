#pragma once
#include "media/MVideo.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

// The OpenGL surface: pictures arrive unscaled in planar YUV 4:2:0; the three planes go
// into luminance textures and the fragment shader converts the colours while the quad
// scales them to the widget.
class MVideoG final : public QOpenGLWidget, protected QOpenGLFunctions, public MVideo {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MVideoG)

public:
    explicit MVideoG(QWidget* parent = nullptr);
    ~MVideoG() override;

    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    // Lets the window that will hold this surface compose OpenGL: a window made while
    // widgets drew with raster alone is made again as one that can. Returns parent.
    static QWidget* PrepareWindow(QWidget* parent);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void Upload(int unit, const unsigned char* data, int lineSize, int width, int height);

    QOpenGLShaderProgram program_;
    unsigned textures_[3] = {0, 0, 0}; // Y, U, V on units 0, 1, 2
};
