#pragma once
#include "library/WCourse.h"
#include "player_ui/WSPane.h"

#include <QVector>

class BButton;
class QLabel;
class QSqlError;
class QVBoxLayout;

// The first screen of the sidebar: every course of the library as a card, most recently
// opened first, with a search box and the buttons to the downloads and the settings. A
// course package folder dropped onto it is added to the library.
class SCourses final : public WSPane {
    Q_OBJECT
public:
    explicit SCourses(QWidget* parent = nullptr);

    // Rebuilds the cards from the database and shows and enables the screen. False when
    // the query failed or there is no course; the screen then says how to add one.
    bool Reload();
    // Filters the cards: text is already in lower case, empty shows every card.
    void Search(const QString& text) override;
    // Makes way for an open course: disabled first, so that no card takes a second click.
    void HideForCourse();

    BButton* DownloadsButton() const { return downloads_; }
    BButton* SettingsButton() const { return settings_; }
    // The cards of the last Reload in list order.
    const QVector<WCourse*>& Cards() const { return cards_; }
    // The line shown in place of the cards when the library is empty; null otherwise.
    QLabel* EmptyLine() const { return empty_; }

    // Given to every card: what lets go of a course's files before "Delete Files".
    void SetRelease(const WCourse::Release& release) {
        release_ = release;
        for (WCourse* card : cards_)
            card->SetRelease(release);
    }

    // Adds the course package in folder to the library, says why when it cannot, and
    // reloads the list.
    void Import(const QString& folder);

Q_SIGNALS:
    // A card was clicked: the learner asks for its course.
    void CourseAsked(const QByteArray& lid, const QByteArray& cid);
    // A card's "Continue": the learner asks to go on where they stopped in its course.
    void ContinueAsked(const QByteArray& lid, const QByteArray& cid);
    // A statement of the list or of a card's actions failed.
    void DbFailed(const QSqlError& error);
    // A course left the library from a card: the list is out of date.
    void CoursesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    BButton* downloads_;
    BButton* settings_;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QVector<WCourse*> cards_;
    QLabel* empty_ = nullptr;
    WCourse::Release release_;
};
