#pragma once
#include <QFrame>

class QLabel;
class QPushButton;
class WLoad;

// The loading overlay over the video area: the ring with the share of the bytes needed
// so far and, while the fetcher retries, its notice with a link to the network help.
// It fills its parent, which sets its geometry; hidden at start.
class MLoad final : public QFrame {
    Q_OBJECT
public:
    explicit MLoad(QWidget* parent);

    // Below 1: shows the overlay with the ring at the progress, and the notice with the
    // help button when the notice is not empty. 1 or more: as Hide.
    void Progress(double progress, const QString& notice);
    // Stops the ring and hides the overlay; nothing when it is hidden already.
    void Hide();

    WLoad* Ring() { return ring_; }
    QLabel* Notice() { return notice_; }
    QPushButton* HelpButton() { return help_; }

private:
    WLoad* ring_;
    QLabel* notice_;
    QPushButton* help_;
    bool hidden_ = true;
};
