#include "course/CourseHtml.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <QVector>

namespace {
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// "C:/...": an absolute path on Windows, as the image folder's own path is there.
bool DrivePath(const QString& src) {
    return src.size() >= 3 && src.at(0).isLetter() && src.at(0).unicode() < 0x80 &&
           src.at(1) == QLatin1Char(':') && (src.at(2) == QLatin1Char('/'));
}

// The canonical path of src inside the folder, given both forms of the folder's path.
QString Confine(const QString& given, const QString& folder, const QString& src) {
    if (folder.isEmpty() || src.isEmpty()) return QString();
    // Decided on the text alone, before the file system is asked anything: a backslash
    // (another separator, a UNC or device name on Windows), a scheme (file:, data:, qrc:,
    // the network's) or ":/" (the program's resources), a network share "//host/...".
    if (src.contains(QLatin1Char('\\')) || src.startsWith(QLatin1String("//"))) return QString();
    const bool absolute = src.startsWith(QLatin1Char('/')) || DrivePath(src);
    if (!absolute && src.contains(QLatin1Char(':'))) return QString();
    if (DrivePath(src) && src.indexOf(QLatin1Char(':'), 2) >= 0) return QString();
    // An absolute path must be written inside the folder; "/etc/x" or "/dev/zero" are never
    // looked at.
    if (absolute && !src.startsWith(given + QLatin1Char('/'), kPathCase) &&
        !src.startsWith(folder + QLatin1Char('/'), kPathCase))
        return QString();
    // Resolved for real, so ".." and symbolic links cannot lead out of the folder, and only
    // a plain file is read (not a device or a pipe).
    const QFileInfo file(absolute ? src : folder + QLatin1Char('/') + src);
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/'), kPathCase))
        return QString();
    if (!QFileInfo(canonical).isFile()) return QString();
    return canonical;
}

// Takes out every background picture's address: a label would load it by itself.
void DropBackgroundPictures(QTextDocument* doc) {
    const int property = QTextFormat::BackgroundImageUrl;
    QTextCursor cursor(doc);
    // The stretches to change are gathered first: changing a fragment's format merges or
    // splits fragments, which would pull the ground from under a fragment iterator.
    struct Stretch {
        int from;
        int length;
        QTextCharFormat format;
    };
    QVector<Stretch> stretches;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(property)) continue;
            format.clearProperty(property);
            stretches.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (const Stretch& stretch : stretches) {
        cursor.setPosition(stretch.from);
        cursor.setPosition(stretch.from + stretch.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(stretch.format);
    }
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat blockFormat = block.blockFormat();
        if (blockFormat.hasProperty(property)) {
            blockFormat.clearProperty(property);
            cursor.setBlockFormat(blockFormat);
        }
        QTextCharFormat blockChar = block.charFormat();
        if (blockChar.hasProperty(property)) {
            blockChar.clearProperty(property);
            cursor.setBlockCharFormat(blockChar);
        }
    }
    QList<QTextFrame*> frames{doc->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames << frame->childFrames();
        QTextFrameFormat format = frame->frameFormat();
        if (format.hasProperty(property)) {
            format.clearProperty(property);
            frame->setFrameFormat(format);
        }
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    QTextCharFormat cellFormat = cell.format();
                    if (!cellFormat.hasProperty(property)) continue;
                    cellFormat.clearProperty(property);
                    cell.setFormat(cellFormat);
                }
        }
    }
}

// The names of the document's pictures, in order.
QStringList PictureNames(const QTextDocument* doc) {
    QStringList names;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    return names;
}

// Whether any format still names something to load besides a picture.
bool NamesBackground(const QTextDocument* doc) {
    for (const QTextFormat& format : doc->allFormats())
        if (format.hasProperty(QTextFormat::BackgroundImageUrl)) return true;
    return false;
}
} // namespace

CourseHtml::CourseHtml(QObject* parent) : QTextDocument(parent) {}

void CourseHtml::SetImageFolder(const QString& folder) {
    given_ = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    folder_ = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

QString CourseHtml::Picture(const QString& src) const {
    return Confine(given_, folder_, src);
}

QString CourseHtml::Picture(const QString& imageFolder, const QString& src) {
    if (imageFolder.isEmpty()) return QString();
    return Confine(QDir::cleanPath(QDir(imageFolder).absolutePath()),
                   QFileInfo(imageFolder).canonicalFilePath(), src);
}

QImage CourseHtml::Image(const QString& src) const {
    const QString path = Picture(src);
    return path.isEmpty() ? QImage() : QImage(path);
}

QVariant CourseHtml::loadResource(int type, const QUrl& name) {
    // An empty but non-null answer: the document then stops looking, so neither its own
    // file fallback nor its data: decoding gets a chance at the course's addresses.
    const QVariant nothing(QByteArray(""));
    if (type != QTextDocument::ImageResource) return nothing;
    // Back to the name as the HTML wrote it (a one-letter scheme is a drive); every other
    // scheme is refused.
    const QImage picture = Image(name.scheme().size() > 1 ? QString() : name.toString());
    if (picture.isNull()) return nothing;
    return picture;
}

QString CourseHtml::Label(const QString& html, const QString& imageFolder) {
    CourseHtml doc;
    doc.SetImageFolder(imageFolder);
    doc.setUndoRedoEnabled(false);
    doc.setHtml(html);

    // Back to front, so that a picture taken out leaves the positions before it as they were.
    struct Picture {
        int at;
        int length;
        QTextImageFormat format;
    };
    QVector<Picture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(),
                                 fragment.charFormat().toImageFormat()});
        }
    QStringList allowed;
    QTextCursor cursor(&doc);
    for (int i = pictures.size() - 1; i >= 0; --i) {
        const Picture& p = pictures.at(i);
        cursor.setPosition(p.at);
        cursor.setPosition(p.at + p.length, QTextCursor::KeepAnchor);
        const QString path = doc.Picture(p.format.name());
        if (path.isEmpty() || !QImageReader(path).canRead()) {
            cursor.removeSelectedText();
            continue;
        }
        // A file address, so that no '#' or '?' of the path is taken for something else.
        QTextImageFormat format = p.format;
        format.setName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        allowed << format.name();
        cursor.setCharFormat(format);
    }
    DropBackgroundPictures(&doc);
    QString out = QTextDocumentFragment(&doc).toHtml();
    // The fragment's markers are comments, but one at the start of a paragraph makes the
    // toolkit's reader drop that paragraph's line height.
    out.remove(QStringLiteral("<!--StartFragment-->"));
    out.remove(QStringLiteral("<!--EndFragment-->"));

    // Read back as the label will read it: anything the label would load that is not one of
    // the pictures allowed above leaves plain text only.
    CourseHtml check;
    check.setUndoRedoEnabled(false);
    check.setHtml(out);
    bool clean = !NamesBackground(&check);
    for (const QString& name : PictureNames(&check))
        clean = clean && allowed.contains(name);
    if (!clean) return doc.toPlainText().toHtmlEscaped();
    return out;
}

bool CourseHtml::HasText(const QString& html) {
    if (html.isEmpty()) return false;
    CourseHtml doc;
    doc.setUndoRedoEnabled(false);
    doc.setHtml(html);
    for (const QChar c : doc.toPlainText())
        if (!c.isSpace()) return true;
    return false;
}

QString CourseHtml::Directed(const QString& html, const QString& mark) {
    // Past the opening tags of the leading blocks (and the white space between them).
    static const QRegularExpression leading(
        QStringLiteral("^(\\s*<(p|div|h[1-6]|blockquote|center)(\\s[^>]*)?>)*"),
        QRegularExpression::CaseInsensitiveOption);
    const int at = int(leading.match(html).capturedLength());
    return html.left(at) + mark + html.mid(at);
}

QString CourseHtml::PlainTip(const QString& text) {
    // A tip the toolkit takes for rich text would render "<b>"; written as escaped rich
    // text it shows the characters themselves. Plain-looking text needs no escaping, and
    // escaping it would show "&amp;".
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
