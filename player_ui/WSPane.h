#pragma once
#include "player_ui/WPane.h"

class QLineEdit;
class QTimer;
class WLoad;

// A sidebar screen with a search box. While the learner types, the list hides behind a
// spinner; 1.5 seconds after the last keystroke the screen's Search runs with the text.
class WSPane : public WPane {
    Q_OBJECT
public:
    explicit WSPane(QWidget* parent = nullptr);

    // Empties the field and brings the header row back in place of the search row.
    void ResetSearch();

    QWidget* HeaderRow() const { return headRow_; }
    QWidget* SearchRow() const { return searchRow_; }
    QLineEdit* SearchField() const { return field_; }
    BButton* SearchButton() const { return open_; }
    BButton* CloseButton() const { return close_; }
    WLoad* Loading() const { return loading_; }
    QTimer* QuietTimer() const { return quiet_; }

private:
    void Edited();
    void Quiet();
    void CloseSearch();

    QWidget* searchRow_; // "search"
    QLineEdit* field_;
    BButton* close_;
    BButton* open_;
    QTimer* quiet_;
    WLoad* loading_;
};
