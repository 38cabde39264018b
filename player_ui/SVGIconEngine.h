#pragma once
#include <QIconEngine>
#include <QString>

// An icon drawn from SVG text held in memory (the volume icon is rewritten on every change),
// the same in every mode and state.
class SVGIconEngine final : public QIconEngine {
public:
    explicit SVGIconEngine(const QString& svg);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QByteArray svg_;
};
