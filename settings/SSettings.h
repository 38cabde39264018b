#pragma once
#include "player_ui/WPane.h"

#include <QHash>

class BButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class WSlider;

// The settings screen of the sidebar: every preference of the player on one form. Each
// control writes its configuration key the moment it changes; the readers pick the value
// up the next time they need it. The only state of its own is the first hour of the night
// download, which the Till box is built from. Interface thread only.
class SSettings final : public WPane {
    Q_OBJECT
public:
    explicit SSettings(QWidget* parent = nullptr);

    // The control that writes the configuration key (a combo box, check box or, for
    // "pcache", the buffer slider); null for keys the screen does not edit. The Quality
    // buttons are reached through QualityButton.
    QWidget* Control(const QString& key) const { return controls_.value(key); }
    // 1 High, 2 Medium, 3 Low.
    QRadioButton* QualityButton(int quality) const;
    QLabel* BufferLabel() const { return bufferLabel_; }
    QPushButton* ResetButton() const { return reset_; }
    BButton* HelpButton() const { return help_; }
    // The night download window as last announced: first hour (-1 = off) and the hour it
    // ends (0 when off).
    int FirstHour() const { return from_; }
    int LastHour() const { return till_; }

Q_SIGNALS:
    // The night download hours changed: from -1 turns the night download off (till is
    // then 0); otherwise from < till <= 24. The hours found in the store at construction
    // are announced once control is back in the event loop, so that whoever builds the
    // screen has connected by then.
    void ScheduleChanged(int from, int till);

private:
    void Section(QFormLayout* form, const QString& title);
    QComboBox* Combo(const QStringList& items);
    QCheckBox* Check(QFormLayout* form, const QString& key, const QString& text, bool on);
    void BuildDevices(QComboBox* box);
    void FromChanged(const QString& text);
    void TillChanged(const QString& text);
    void Schedule(int from, int till);
    void LanguageChanged(const QString& name);
    void AskReset();

    QHash<QString, QWidget*> controls_;
    QRadioButton* quality_[3] = {};
    QComboBox* fromBox_ = nullptr;
    QComboBox* tillBox_ = nullptr;
    QLabel* bufferLabel_ = nullptr;
    QPushButton* reset_ = nullptr;
    BButton* help_ = nullptr;
    int from_ = -1;
    int till_ = 0;
    bool built_ = false;    // the constructor has finished
    bool pending_ = false;  // hours set during construction, not announced yet
    bool sections_ = false; // a section was started: the next heading gets a top margin
};
