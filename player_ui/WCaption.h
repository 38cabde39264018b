#pragma once
#include <QStringList>
#include <QWidget>

class BButton;
class QAction;
class QActionGroup;
class QMenu;

// The foot bar's captions button: shown only for an item with captions. A click opens its
// menu: captions on or off, the language when the item has more than one, the size, and
// the transcript. It keeps nothing itself: the window stores the choice and tells it back.
class WCaption final : public QWidget {
    Q_OBJECT
public:
    explicit WCaption(QWidget* parent = nullptr);

    // The item's caption languages (codes such as "en", "fa") and the one shown; no
    // languages hides the button.
    void SetLanguages(const QStringList& langs, const QString& current);
    void SetShown(bool shown);
    // 1 small, 2 medium, 3 large.
    void SetTextSize(int size);

    BButton* Button() const { return button_; }
    QMenu* Menu() const { return menu_; }
    QAction* ShowAction() const { return show_; }
    QAction* TranscriptAction() const { return transcript_; }
    // The menu's entry for a language code, or for a size; null when there is none.
    QAction* LanguageAction(const QString& lang) const;
    QAction* SizeAction(int size) const;
    // A language's name in its own language ("English", "فارسی"), or the code.
    static QString LanguageName(const QString& lang);

Q_SIGNALS:
    void ShownChosen(bool shown);
    void LanguageChosen(const QString& lang);
    void SizeChosen(int size);
    void TranscriptAsked();

private:
    void Rebuild();

    QStringList langs_;
    QString current_;
    bool shown_ = false;
    int size_ = 2;
    BButton* button_;
    QMenu* menu_;
    QAction* show_ = nullptr;
    QAction* transcript_ = nullptr;
    QActionGroup* languages_ = nullptr;
    QActionGroup* sizes_ = nullptr;
};
