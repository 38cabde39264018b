#pragma once
#include <QImage>
#include <QString>
#include <QTextDocument>

class QUrl;

// HTML of a course document (descriptions, text bodies, exam questions and options) as
// the program reads it. The document comes from the course server, so its pictures come
// from the course's image folder only, by canonical path, and nothing else is read: no
// other file, no device, no network share, no file:, data: or qrc address, no style sheet.
// The text reader shows its body through this document; a rich-text label, which would
// read any path by itself, is given the HTML Label makes of it.
class CourseHtml final : public QTextDocument {
    Q_OBJECT
public:
    explicit CourseHtml(QObject* parent = nullptr);

    // The one place pictures may come from; pictures are refused while it is unset or missing.
    void SetImageFolder(const QString& folder);
    // The canonical path of the picture src names (as written in the HTML: a path in the
    // image folder, absolute or relative to it), or empty when it is not a file there.
    QString Picture(const QString& src) const;
    // The picture src names, read from Picture's path; null when refused or unreadable.
    QImage Image(const QString& src) const;

    // The same rule for a folder given once.
    static QString Picture(const QString& imageFolder, const QString& src);
    // html for a rich-text label: read by this document with its rule, then written out
    // again with each picture it may show named by its canonical file address, every other
    // picture left out, and nothing else the label could load.
    static QString Label(const QString& html, const QString& imageFolder);
    // Whether html shows any text but white space.
    static bool HasText(const QString& html);
    // text as a tool tip shows it: as written, even when it looks like markup.
    static QString PlainTip(const QString& text);
    // html with mark (a direction mark) at the start of its first paragraph. Put before a
    // leading <p> or <div>, the mark would stand in an empty paragraph of its own.
    static QString Directed(const QString& html, const QString& mark);

    // Pictures through Picture; every other resource is refused.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString given_;  // the folder as given, cleaned; the form text bodies are written in
    QString folder_; // canonical; empty when unset or missing
};
