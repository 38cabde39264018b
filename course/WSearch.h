#pragma once
#include <QFrame>
#include <QString>

// An element of the course outline that the search can find: a segment or an item row.
// Names and descriptions are kept lower-cased once, so a search only compares.
class WSearch : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

    // text is already lower case. Shows the element when it matches, hides it otherwise,
    // and returns whether it matched.
    virtual bool Search(const QString& text) = 0;

    const QString& LowName() const { return lowName_; }
    const QString& LowDesc() const { return lowDesc_; }

protected:
    // Full Unicode lower case, the same mapping the search text gets.
    void SetSearchTexts(const QString& name, const QString& desc);
    // Plain substring test of the stored texts; the empty text matches everything.
    bool Matches(const QString& text) const;

private:
    QString lowName_;
    QString lowDesc_; // the raw HTML: markup counts as text
};
