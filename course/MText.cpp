#include "course/MText.h"

#include "course/CourseHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {
// Where a picture's natural width is kept once read: 0 = not read yet, -1 = unreadable.
constexpr int kNaturalWidth = QTextFormat::UserProperty;

QTextBlockFormat TextParagraph() {
    QTextBlockFormat format;
    format.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    return format;
}

QTextBlockFormat PictureParagraph() {
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignCenter);
    format.setTopMargin(5);
    format.setBottomMargin(10);
    return format;
}

// The picture format names, by the document's rule; null when there is none. The name as
// written, not as an address: a folder whose path holds '#' or '?' is no address.
QImage Picture(QTextDocument* doc, const QTextFormat& format) {
    auto* html = qobject_cast<CourseHtml*>(doc);
    return html ? html->Image(format.toImageFormat().name()) : QImage();
}
} // namespace

MText::MText(QWidget* parent) : QTextBrowser(parent), doc_(new CourseHtml(this)) {
    setDocument(doc_);
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::RightToLeft);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body is the server's HTML: links are ours to judge, never followed in place.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &MText::OpenLink);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QScrollerProperties::OvershootWhenScrollable);
    scroller->setScrollerProperties(properties);

    // Read-only: the layout edits of Show need no history.
    document()->setUndoRedoEnabled(false);
    document()->setDefaultStyleSheet(QStringLiteral("pre {white-space: normal}"));
    document()->setDocumentMargin(20);
    // The toolkit's picture handler loads a refused picture straight from its path; this
    // one only ever asks loadResource.
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}

void MText::SetImageFolder(const QString& folder) {
    doc_->SetImageFolder(folder);
}

void MText::Show(const QString& name, const QString& body) {
    pictures_.clear();

    // A line break right before a picture or preformatted block would leave an empty line
    // above the paragraph the block gets anyway.
    static const QRegularExpression breakBefore(QStringLiteral("<br/?>\\s*<(pre|img)"));
    QString clean = body;
    clean.replace(breakBefore, QStringLiteral("<\\1"));
    // The name is the server's text too: escaped, so it shows as written and adds no markup.
    setHtml(QStringLiteral("<h2 style='text-align: center;'>") + name.toLower().toHtmlEscaped() +
            QStringLiteral("</h2>") + clean);

    QTextDocument* doc = document();
    QVector<int> found;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            // Equal pictures side by side can share one run.
            for (int i = 0; i < fragment.length(); ++i)
                found << fragment.position() + i;
        }
    }

    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(TextParagraph());

    // Each paragraph break inserted moves every later picture on by one.
    int shift = 0;
    for (int i = 0; i < found.size(); ++i) {
        cursor.setPosition(found[i] + shift);
        cursor.insertBlock(PictureParagraph());
        ++shift;
        pictures_ << found[i] + shift;
        while (i + 1 < found.size() && found[i + 1] == found[i] + 1) {
            ++i;
            pictures_ << found[i] + shift;
        }
        cursor.setPosition(found[i] + shift + 1);
        cursor.insertBlock(TextParagraph());
        ++shift;
    }

    show();
    SizePictures();
}

void MText::SizePictures() {
    const int room = width() - 42;
    QTextCursor cursor(document());
    for (int at : pictures_) {
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        if (!format.isValid()) continue;
        int natural = format.intProperty(kNaturalWidth);
        if (natural == 0) {
            const QString path = doc_->Picture(format.name());
            const QSize size = path.isEmpty() ? QSize() : QImageReader(path).size();
            natural = size.isValid() ? size.width() : -1;
            format.setProperty(kNaturalWidth, natural);
        }
        format.setQuality(100);
        format.setWidth(qMin(room, natural));
        cursor.setCharFormat(format);
    }
}

void MText::resizeEvent(QResizeEvent* event) {
    SizePictures();
    QTextBrowser::resizeEvent(event);
}

QVariant MText::loadResource(int type, const QUrl& name) {
    return doc_->loadResource(type, name);
}

QSizeF MText::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QImage picture = Picture(doc, format);
    // A picture that is missing, unreadable or refused takes no room and shows nothing.
    if (picture.isNull()) return QSizeF(0, 0);
    const QSizeF natural = QSizeF(picture.size()) / picture.devicePixelRatioF();
    const QTextImageFormat image = format.toImageFormat();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth) && image.width() > 0;
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight) && image.height() > 0;
    QSizeF size = natural;
    if (hasWidth && hasHeight)
        size = QSizeF(image.width(), image.height());
    else if (hasWidth)
        size = QSizeF(image.width(), image.width() * natural.height() / natural.width());
    else if (hasHeight)
        size = QSizeF(image.height() * natural.width() / natural.height(), image.height());
    return size;
}

void MText::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                       const QTextFormat& format) {
    const QImage picture = Picture(doc, format);
    if (picture.isNull()) return;
    painter->save();
    // Pictures shown smaller than they are scale smoothly, which keeps text in them legible;
    // at their own size they stay sharp.
    const QSizeF natural = QSizeF(picture.size()) / picture.devicePixelRatioF();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, rect.size() != natural);
    painter->drawImage(rect, picture);
    painter->restore();
}

void MText::OpenLink(const QUrl& url) {
    // Only web pages leave the program; file:, script and relative links from the server's
    // HTML must not reach the disk or other handlers.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}
