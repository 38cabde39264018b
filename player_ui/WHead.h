#pragma once
#include <QFrame>

class BButton;
class QPushButton;

// The bar over the top of the video area that stands in for the window frame: the
// application's name, which opens the publisher's site, and the window buttons. The main
// window connects the buttons to its window actions.
class WHead final : public QFrame {
    Q_OBJECT
public:
    explicit WHead(QWidget* parent = nullptr);

    // The always-on-top button shows whether the window stays on top.
    void SetPinned(bool pinned);
    // Keeps the maximise, restore and full-screen buttons in line with the window's state.
    void SetState(bool maximised, bool fullScreen);

    QPushButton* TitleButton() const { return title_; }
    BButton* PinButton() const { return pin_; }
    BButton* MinButton() const { return min_; }
    BButton* MaxButton() const { return max_; }
    BButton* NormButton() const { return norm_; }
    BButton* FullButton() const { return full_; }
    BButton* ExitButton() const { return exit_; }

private:
    void OpenSite();

    QPushButton* title_;
    BButton* pin_;
    BButton* min_;
    BButton* max_;
    BButton* norm_;
    BButton* full_;
    BButton* exit_;
};
