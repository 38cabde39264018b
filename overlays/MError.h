#pragma once
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPixmap>

class QLabel;
class QPushButton;
class QWidget;

// The error overlay over the video area: a picture, the message of an error report and
// the buttons that lead on from it. Reports are (type, value, text); the catalogue of
// types lives in MError.cpp. It fills its parent, which sets its geometry; hidden at start.
class MError final : public QFrame {
    Q_OBJECT
public:
    // The flag bits of the buttons, each the value that shows it.
    enum Flag : int {
        kHelp = 1,
        kSupport = 2,
        kRetryItem = 4,
        kRedownload = 8,
        kGoToExam = 16,
        kRetryCourse = 32,
    };

    explicit MError(QWidget* parent);

    // Shows the catalogue entry of the report; type 0 hides the overlay. extraFlags: buttons
    // the caller offers besides the entry's own (a failed opening's kRetryCourse).
    void Display(int type, int value, const QString& text, int extraFlags = 0);
    // Shows the message with the buttons of the flags, the help button excepted.
    void ShowMessage(const QString& message, int flags);
    // As ShowMessage with the help button as well, labelled linkText, leading to anchor.
    void ShowHelp(const QString& message, const QString& anchor, int flags,
                  const QString& linkText);

    QString Message() const;
    QString HelpAnchor() const { return anchor_; }
    // True while the notice picture is shown rather than the error picture.
    bool Notice() const { return notice_; }
    QPixmap Picture() const;
    // The button shown by one flag bit (kHelp for the help button); null for other values.
    QPushButton* Button(int bit) const;

Q_SIGNALS:
    void Redownload();
    void RetryItem();
    void RetryCourse();
    void GoToExam();
    void Support();

private:
    QPushButton* addButton(const QString& text, int bit);

    QPixmap errorPicture_;
    QPixmap noticePicture_;
    QLabel* icon_;
    QLabel* message_;
    QWidget* foot_;
    QWidget* btns_;
    QList<QPair<int, QPushButton*>> buttons_; // flag bit → button, in row order
    QString anchor_;
    bool notice_ = false;
};
