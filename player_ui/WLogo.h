#pragma once
#include <QWidget>

// The screen the video area shows when nothing is open: the program's logo, name and
// version on black.
class WLogo final : public QWidget {
    Q_OBJECT
public:
    explicit WLogo(QWidget* parent = nullptr);
};
