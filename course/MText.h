#pragma once
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <QVector>

class CourseHtml;
class QResizeEvent;

// The reader for text and downloads items over the video area: the item's name as a
// centred heading over its HTML body, pictures in their own centred paragraphs and never
// wider than the reader. The body comes from the course server: its document is a
// CourseHtml, which reads pictures from the course's image folder only, and the reader
// hands only web links to the browser.
class MText final : public QTextBrowser, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit MText(QWidget* parent = nullptr);

    // The course's image folder: the one place pictures of a body may come from.
    void SetImageFolder(const QString& folder);
    // Replaces the content with the named item and shows the reader. body has its "/img"
    // paths already pointing into the image folder.
    void Show(const QString& name, const QString& body);

    CourseHtml* Document() const { return doc_; }
    // The document's answer: the reader itself reads nothing.
    QVariant loadResource(int type, const QUrl& name) override;

    // The document's pictures are sized and drawn here rather than by the toolkit's own
    // picture handler, which reads a picture's file itself when the resource is refused.
    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizePictures();
    void OpenLink(const QUrl& url);

    CourseHtml* doc_;
    QVector<int> pictures_; // document positions of the current body's pictures
};
