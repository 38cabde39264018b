#pragma once
#include "library/CourseLibrary.h"
#include "library/CourseProgress.h"
#include "player_ui/RowClick.h"

#include <QByteArray>
#include <QFileDialog>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSqlError;
class WShare;

// One course of the courses list: its name and description, a left click asks for it to
// open, and a right click or a long touch shows the course's management menu. Built from
// one row of the list and never refreshed from the database afterwards; the list rebuilds
// its cards.
class WCourse final : public QWidget {
    Q_OBJECT
public:
    explicit WCourse(const CourseLibrary::Row& row, QWidget* parent = nullptr);

    // The management menu at a global screen position.
    void Menu(const QPoint& screenPos);

    const QByteArray& Lid() const { return lid_; }
    const QByteArray& Cid() const { return cid_; }
    const QString& Path() const { return path_; }
    // Lower-cased, as the search and the confirmations use them.
    const QString& Name() const { return name_; }
    const QString& Description() const { return desc_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* DescLabel() const { return descLabel_; }
    // How much of the course is done, as read when the card was built, its bar and words,
    // and the button that goes on where the learner stopped.
    const CourseProgress::Count& Done() const { return done_; }
    WShare* ShareBar() const { return shareBar_; }
    QLabel* ShareLabel() const { return shareLabel_; }
    QPushButton* ContinueButton() const { return continue_; }

    QUrl SupportPage() const;
    QUrl DownloadPage() const;

    // What lets go of a course's cache files before "Delete Files" removes them: done runs
    // once nothing writes to any of files. Without one they go at once.
    using Release =
        std::function<void(const QStringList& files, const std::function<void()>& done)>;
    void SetRelease(const Release& release) { release_ = release; }

    // The folder chooser of "Change Storage Location" (parent, caption, start folder,
    // options); an empty answer means cancelled. A native modal chooser cannot be driven
    // from a test, which swaps this for its own answer.
    using FolderChooser = QString (*)(QWidget*, const QString&, const QString&,
                                      QFileDialog::Options);
    static FolderChooser chooseFolder;

Q_SIGNALS:
    // The learner clicked the card to open its course.
    void OpenAsked(const QByteArray& lid, const QByteArray& cid);
    // The learner asked to go on where they stopped in the course.
    void ContinueAsked(const QByteArray& lid, const QByteArray& cid);
    // A statement of the menu's actions failed.
    void DbFailed(const QSqlError& error);
    // The learner deleted the course from the library; the card is out of date.
    void Deleted();

protected:
    bool event(QEvent* event) override;
    // Up and Down move between cards, Enter opens the course, the menu key or Shift+F10
    // shows the menu.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowStorage();
    void ChangeStorage();
    void ConfirmDeleteFiles();
    void DeleteFiles();
    void ConfirmDeleteCourse();
    void Notice(const QString& message, const QString& button);

    QByteArray lid_;
    QByteArray cid_;
    QByteArray digest_;
    QString path_;
    QString name_;
    QString desc_;
    QLabel* nameLabel_;
    QLabel* descLabel_;
    CourseProgress::Count done_;
    WShare* shareBar_;
    QLabel* shareLabel_;
    QPushButton* continue_;
    bool held_ = false; // a long touch showed the menu since the last press
    Release release_;
    RowClick click_;
};
