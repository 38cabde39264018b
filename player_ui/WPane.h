#pragma once
#include <QWidget>

class BButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The frame every sidebar screen shares: a coloured header with a back button and a
// title, above a scroll area that the screen fills. Hidden until the screen shows itself.
class WPane : public QWidget {
    Q_OBJECT
public:
    explicit WPane(QWidget* parent = nullptr);

    // The screen's search hook, with the text already in lower case. Screens without a
    // search box never get it.
    virtual void Search(const QString& text);

    BButton* BackButton() const { return back_; }
    QLabel* Title() const { return title_; }
    QScrollArea* Scroll() const { return scroll_; }
    QWidget* Content() const;
    // Puts content into the scroll area. The previous content is deleted only when
    // control returns to the event loop, so a caller inside one of its rows is safe.
    void SetContent(QWidget* content);

protected:
    QVBoxLayout* layout_; // header frame, scroll area
    QFrame* head_;        // "SHead"
    QVBoxLayout* headLayout_;
    QWidget* headRow_; // back button, title
    QHBoxLayout* headRowLayout_;

private:
    BButton* back_;
    QLabel* title_;
    QScrollArea* scroll_;
};
