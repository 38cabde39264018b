#pragma once
#include <QLabel>

// A one-line title that ends in "…" when its room is narrower than its text, as a pane's
// header is at a large text scale or with a long course name, and shows the whole text
// as its tool tip then. text() stays whole, for whoever reads it.
class LTitle final : public QLabel {
    Q_OBJECT
public:
    explicit LTitle(QWidget* parent = nullptr);

    // A few letters: the layout may give the title less room than its text.
    QSize minimumSizeHint() const override;
    bool Elided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString Shown() const;
};
