#include "media/MVideoG.h"

#include <QCoreApplication>
#include <QWindow>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {
// The quad as a triangle strip: position (x, y) and texture coordinate (s, t) per corner;
// t runs downwards because the picture's first row is its top.
const GLfloat kPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLfloat kTexCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
const char* const kSamplers[] = {"tY", "tU", "tV"};

#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif
#ifndef GL_LUMINANCE
#define GL_LUMINANCE 0x1909
#endif
} // namespace

const char* const MVideoG::kVertexShader =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;"
    "void main(void) {gl_Position = vIn;tOut = tIn;}";

const char* const MVideoG::kFragmentShader =
    "varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform sampler2D tV;"
    "void main(void) {vec3 yuv;vec3 rgb;"
    "yuv.x = texture2D(tY, tOut).r - 0.07;"
    "yuv.y = texture2D(tU, tOut).r - 0.5;"
    "yuv.z = texture2D(tV, tOut).r - 0.5;"
    "rgb = mat3(1.2, 1.2, 1.2, 0, -0.40, 2.00, 1.6, -0.80, 0) * yuv;"
    "gl_FragColor = vec4(rgb, 1);}";

QWidget* MVideoG::PrepareWindow(QWidget* parent) {
    // Until now only the software surface drew, and windows were kept off OpenGL so that
    // the window system's OpenGL integration stayed unloaded (Start::PrepareWindows).
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    QWindow* window = parent ? parent->window()->windowHandle() : nullptr;
    if (!window || window->surfaceType() != QSurface::RasterSurface) return parent;
    // A raster-only window cannot show an OpenGL child: make its native window again as one
    // that composes OpenGL. The widgets keep their state; the window shows again.
    const bool visible = window->isVisible();
    window->destroy();
    window->setSurfaceType(QSurface::RasterGLSurface);
    window->create();
    if (visible) window->setVisible(true);
    return parent;
}

// The shader reads three 8-bit planes at 4:2:0; other layouts (another bit depth or chroma
// size, packed RGB from the software path) are brought to that first.
MVideoG::MVideoG(QWidget* parent)
    : QOpenGLWidget(PrepareWindow(parent)),
      MVideo(this, {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVA420P}) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    lower();
}

MVideoG::~MVideoG() {
    // The textures belong to this widget's context, which must be current to free them.
    if (textures_[0] && context()) {
        makeCurrent();
        glDeleteTextures(3, textures_);
        doneCurrent();
    }
}

void MVideoG::initializeGL() {
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    program_.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    program_.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    program_.bindAttributeLocation("vIn", 0);
    program_.bindAttributeLocation("tIn", 1);
    program_.link();
    program_.bind();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPositions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);

    glGenTextures(3, textures_);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        program_.setUniformValue(kSamplers[i], i);
    }
    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int width, int height) {
    glViewport(0, 0, width, qMax(height, 1));
}

void MVideoG::Upload(int unit, const unsigned char* data, int lineSize, int width, int height) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textures_[unit]);
    // Rows start every lineSize bytes (padding after the picture's own width), and a row
    // of an odd width is not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, lineSize);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 data);
}

void MVideoG::paintGL() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame_) return;
    const int w = frame_->width;
    const int h = frame_->height;
    // Half sizes round up: an odd width or height keeps its last chroma column or row.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    if (frame_->linesize[0] < w || frame_->linesize[1] < cw || frame_->linesize[2] < cw) return;
    program_.bind();
    // Qt's own painting between frames may have changed these.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPositions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);
    Upload(0, frame_->data[0], frame_->linesize[0], w, h);
    Upload(1, frame_->data[1], frame_->linesize[1], cw, ch);
    Upload(2, frame_->data[2], frame_->linesize[2], cw, ch);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
