#pragma once
#include <QFrame>
#include <QList>
#include <QPair>

class QGridLayout;
class QLabel;

// The key help over the video area: every key and mouse action of the player, in the
// interface language. It covers the area until any key or click, which it takes for
// itself: the key that closes it does nothing else.
class MKeys final : public QFrame {
    Q_OBJECT
public:
    // Lies over parent and follows its size.
    explicit MKeys(QWidget* parent);

    // Covers the parent, raised above everything in it, and takes the keyboard.
    void Open();
    // How many keys and mouse actions it lists.
    int Count() const;

Q_SIGNALS:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Close();
    // One column of pairs in a narrow area, two where they fit side by side.
    void Place();

    QGridLayout* grid_;
    QList<QPair<QLabel*, QLabel*>> pairs_;
    int columns_ = 0;
};
