// The text reader and the picture panel: how a body is laid out and sized, where pictures may
// come from, which links leave the program, and how the panel draws its picture.
#include "course/CourseHtml.h"
#include "course/MImage.h"
#include "course/MText.h"
#include "course/Outline.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

namespace {
// In a block's text a QTextDocument keeps one such character for each inline picture, so pictures
// can be counted and placed like letters.
const QChar kPicture = QChar::ObjectReplacementCharacter;

// A picture file w × h, its left half left and its right half right.
void WritePicture(const QString& path, int w, int h, QColor left, QColor right) {
    // The whole picture gets the right colour first, then the left half is painted over it. Equal
    // colours give a plain picture.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(right);
    // The painter is a temporary that ends with this statement, so the image is complete before it
    // is saved.
    QPainter(&image).fillRect(0, 0, w / 2, h, left);
    QVERIFY(image.save(path));
}

// Whether a resource answer carries anything at all: a picture or some bytes.
bool Carries(const QVariant& v) {
    // A refusal may come as an invalid variant but also as a null picture or as empty bytes, and
    // all of these count as nothing.
    switch (v.userType()) {
    case QMetaType::QImage:
        return !v.value<QImage>().isNull();
    case QMetaType::QPixmap:
        return !v.value<QPixmap>().isNull();
    case QMetaType::QByteArray:
        return !v.toByteArray().isEmpty();
    case QMetaType::QString:
        return !v.toString().isEmpty();
    default:
        return v.isValid() && !v.isNull();
    }
}

// The document's paragraphs after the heading, each as its text and a letter: 't' for the
// text paragraph format, 'p' for the picture paragraph format, '?' for neither.
QStringList Paragraphs(const QTextDocument* doc) {
    QStringList out;
    // The first block is the heading, so the walk starts at the second.
    for (QTextBlock b = doc->begin().next(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QChar kind = '?';
        // The two kinds are told apart by format alone: text has a proportional line height of
        // 125, a picture paragraph is centred with margins of 5 above and 10 below. A paragraph
        // with the text Intro comes out as t:Intro.
        if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 125)
            kind = 't';
        else if (f.alignment() == Qt::AlignCenter && f.topMargin() == 5 && f.bottomMargin() == 10)
            kind = 'p';
        out << QString(kind) + QLatin1Char(':') + b.text();
    }
    return out;
}

// The picture formats of the document, in order.
QList<QTextImageFormat> Pictures(const QTextDocument* doc) {
    // Neighbouring characters of equal format share one fragment, so the same picture twice in a
    // row is a single fragment of length 2. Counting by length still gives two entries.
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    out << it.fragment().charFormat().toImageFormat();
    return out;
}
} // namespace

// Catches the pages the reader asks the system to open.
class Browser final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Registered by its name as a string, so the name, the QUrl parameter and the slot declaration
    // have to stay as they are.
    void open(const QUrl& url) { opened << url; }
};

class ViewersTest final : public QObject {
    Q_OBJECT
    QTemporaryDir root_;
    // Both paths are set once in initTestCase, which runs before any of the tables is filled, so
    // the tables may use them too.
    QString folder_;  // the image folder
    QString outside_; // a picture next to it, outside

    // Gives a body the form it has when shown: /img/a.png becomes a.png under the image folder.
    QString Body(const QString& body) const { return Outline::RewriteImages(body, folder_); }

private Q_SLOTS:
    // A label's direction mark opens the text's first line, not an empty line above it,
    // and a question's number stands on the same line as the question.
    void markOpensTheFirstLine_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("first"); // the first line's text after the mark
        QTest::newRow("plain text") << "What this covers."
                                    << "What this covers.";
        QTest::newRow("a paragraph") << "<p>What this covers.</p>"
                                     << "What this covers.";
        // The space before the tag, the upper case, the attributes and the nesting must all be
        // passed over to reach the place where the text begins.
        QTest::newRow("nested, with attributes")
            << " <DIV class='x'>\n<p style='color:red'>One</p><p>Two</p></DIV>"
            << "One";
        QTest::newRow("a heading") << "<h2>Title</h2><p>text</p>"
                                   << "Title";
        QTest::newRow("inline first") << "<b>Bold</b> start"
                                      << "Bold start";
    }
    void markOpensTheFirstLine() {
        QFETCH(QString, html);
        QFETCH(QString, first);
        // A right-to-left mark followed by a question number, the two things that have to share
        // the line with the text.
        const QString mark = QString(QChar(0x200F)) + "3. ";
        QTextDocument doc;
        doc.setHtml(CourseHtml::Label("<div style='line-height: 1.1;'>" +
                                          CourseHtml::Directed(html, mark) + "</div>",
                                      QString()));
        // Placed before an opening block tag, the mark would have become a paragraph of its own,
        // and the first block would hold the mark without the text.
        QCOMPARE(doc.begin().text(), mark + first);
    }

    void initTestCase() {
        QVERIFY(root_.isValid());
        folder_ = root_.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder_));
        // The measures matter below: the rendering test expects a.png and b.png to span 40 + 30
        // pixels, and the fitting test relies on a width of 1200.
        WritePicture(folder_ + "/a.png", 40, 20, Qt::red, Qt::blue);
        WritePicture(folder_ + "/b.png", 30, 30, Qt::green, Qt::green);
        WritePicture(folder_ + "/wide.png", 1200, 60, Qt::darkGreen, Qt::darkGreen);
        WritePicture(folder_ + "/halves.png", 400, 200, Qt::red, Qt::blue);
        outside_ = root_.filePath(QStringLiteral("outside.png"));
        WritePicture(outside_, 10, 10, Qt::magenta, Qt::magenta);
        // The link's own path lies inside the folder while its target does not, so judging by the
        // path alone would let it through.
        QVERIFY(QFile::link(outside_, folder_ + "/link.png"));
        QFile notes(folder_ + "/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
    }

    void cleanUp_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("breakStays");
        QTest::newRow("br and a space before a picture")
            << "one<br> <img src='/img/a.png'>" << false;
        QTest::newRow("br and a new line before a picture")
            << "one<br>\n  <img src='/img/a.png'>" << false;
        QTest::newRow("br/ before a preformatted block") << "one<br/><pre>code</pre>" << false;
        // The clean-up goes by the exact spelling: <br> and <br/> are removed before a picture or
        // a preformatted block, while upper case or a space before the slash leaves the break in
        // place.
        QTest::newRow("upper-case BR") << "one<BR> <img src='/img/a.png'>" << true;
        QTest::newRow("br with a space before the slash") << "one<br /><pre>code</pre>" << true;
        QTest::newRow("br before text") << "one<br>two" << true;
    }
    void cleanUp() {
        QFETCH(QString, body);
        QFETCH(bool, breakStays);
        MText reader;
        reader.SetImageFolder(folder_);
        reader.Show(QStringLiteral("Item"), Body(body));
        // A break that stays is a line separator in the document. The raw text keeps that
        // character, whereas the plain text would turn it into an ordinary new line.
        QCOMPARE(reader.document()->toRawText().contains(QChar::LineSeparator), breakStays);
    }

    void heading_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower-cased") << "Lesson One"
                                     << "lesson one";
        // The name is text and not HTML: read as markup, the <b> would vanish from the heading and
        // &amp; would shrink to a single character.
        QTest::newRow("markup shows as written") << "a <b> c"
                                                 << "a <b> c";
        QTest::newRow("entities show as written") << "R&amp;D"
                                                  << "r&amp;d";
    }
    void heading() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        MText reader;
        reader.Show(name, QStringLiteral("<p>Body</p>"));
        // The reader has no parent and nobody called show(), so it was Show that made it visible.
        QVERIFY(reader.isVisible());
        const QTextBlock first = reader.document()->begin();
        QCOMPARE(first.text(), shown);
        QCOMPARE(first.blockFormat().headingLevel(), 2);
        // The mask drops the vertical flags, which do not matter here.
        QCOMPARE(int(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                 int(Qt::AlignHCenter));
    }

    void paragraphs_data() {
        const QString pic(kPicture);
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("shown"); // after the heading
        // A picture is always taken out of the running text into a paragraph of its own. Here
        // nothing follows it, and an empty text paragraph remains at the end.
        QTest::newRow("break and space before a picture")
            << "Intro<br> <img src='/img/a.png'>" << QStringList{"t:Intro", "p:" + pic, "t:"};
        QTest::newRow("adjacent pictures share a paragraph")
            << "Intro<img src='/img/a.png'><img src='/img/b.png'>More"
            << QStringList{"t:Intro", "p:" + pic + pic, "t:More"};
        // The two form one fragment because their formats are equal, so the code that splits
        // paragraphs has to treat a fragment as possibly several pictures.
        QTest::newRow("equal adjacent pictures share a paragraph")
            << "Intro<img src='/img/a.png'><img src='/img/a.png'>More"
            << QStringList{"t:Intro", "p:" + pic + pic, "t:More"};
        // One paragraph of the body becomes three: the text before, the picture, and the text
        // after, with both texts keeping the text format.
        QTest::newRow("text after a picture")
            << "<p>Intro</p><p>Before<img src='/img/a.png'>After</p>"
            << QStringList{"t:Intro", "t:Before", "p:" + pic, "t:After"};
        QTest::newRow("pictures apart") << "A<img src='/img/a.png'>B<img src='/img/b.png'>C"
                                        << QStringList{"t:A", "p:" + pic, "t:B", "p:" + pic, "t:C"};
    }
    void paragraphs() {
        QFETCH(QString, body);
        QFETCH(QStringList, shown);
        MText reader;
        reader.SetImageFolder(folder_);
        reader.Show(QStringLiteral("Item"), Body(body));
        QCOMPARE(Paragraphs(reader.document()), shown);
    }

    void picturesFitTheReader() {
        QWidget box;
        // Wide enough to let the reader grow to 2000 pixels further down.
        box.resize(2100, 600);
        MText reader(&box);
        reader.setGeometry(0, 0, 500, 400);
        reader.SetImageFolder(folder_);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        reader.Show(QStringLiteral("Item"),
                    Body("<p>Text</p><img src='/img/wide.png'><img src='/img/b.png'>"));
        QList<QTextImageFormat> pictures = Pictures(reader.document());
        QCOMPARE(pictures.size(), 2);
        // The room for a picture is the reader's width less 42: 500 gives 458 here, and 300 gives
        // 258 at the end.
        QCOMPARE(pictures[0].width(), 458.0);
        QCOMPARE(pictures[1].width(), 30.0); // small pictures keep their size
        QCOMPARE(pictures[0].quality(), 100);

        reader.resize(2000, 400);
        // At 2000 there is room for 1958, more than the picture has, so it returns to its own
        // 1200. That works only if the size is taken from the file each time and not from the last
        // fitted width. The check is repeated because the new sizes may follow the resize with a
        // delay.
        QTRY_COMPARE(Pictures(reader.document()).value(0).width(), 1200.0);
        QCOMPARE(Pictures(reader.document()).value(1).width(), 30.0);
        reader.resize(300, 400);
        QTRY_COMPARE(Pictures(reader.document()).value(0).width(), 258.0);
    }

    // The heading, a paragraph and two pictures as the learner sees them: the pictures in
    // their own centred paragraph, under the text.
    void readerShowsPictures() {
        QWidget box;
        box.resize(600, 500);
        MText reader(&box);
        reader.setGeometry(0, 0, 600, 500);
        reader.SetImageFolder(folder_);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        reader.Show(QStringLiteral("Lesson One"),
                    Body("<p>The two pictures below belong to this lesson.</p><br> "
                         "<img src='/img/a.png'><img src='/img/b.png'>"));
        QCoreApplication::processEvents();
        const QImage shot = reader.grab().toImage();
        // Set this variable to a file name to keep the rendered picture for a look.
        if (!qEnvironmentVariableIsEmpty("ORV_SHOT")) shot.save(qEnvironmentVariable("ORV_SHOT"));
        // Red, blue and green, side by side in one row around the middle of the reader.
        int red = -1, green = -1;
        // Finds the first row that has pure red in it, which is the top of a.png.
        for (int y = 0; y < shot.height() && red < 0; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::red)) {
                    red = y;
                    break;
                }
        QVERIFY(red > 0);
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x) {
            // Ten rows down is the middle of a.png, which is 20 high. The row also crosses b.png,
            // which is 30 high, whether the two are aligned at their tops or at their bottoms.
            const QColor c = shot.pixelColor(x, red + 10);
            if (c == QColor(Qt::red) || c == QColor(Qt::blue) || c == QColor(Qt::green)) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
            if (c == QColor(Qt::green)) green = x;
        }
        QVERIFY(green > 0);
        // The span from the first to the last coloured column equals the sum of both widths, so
        // there is no gap between the pictures and neither is scaled.
        QCOMPARE(right - left + 1, 40 + 30);
        // The reader is 600 wide, so the centre belongs at 300; two pixels are allowed for
        // rounding.
        QVERIFY(qAbs((left + right) / 2 - 300) <= 2);
    }

    void imageSources_data() {
        QTest::addColumn<QString>("src");
        QTest::addColumn<bool>("loads");
        QTest::newRow("inside the folder") << folder_ + "/a.png" << true;
        QTest::newRow("inside, relative to the folder") << "a.png" << true;
        // Only plain paths are taken. An address with a scheme is refused even when it leads to a
        // picture that would load by its path.
        QTest::newRow("a file address, even inside")
            << QUrl::fromLocalFile(folder_ + "/a.png").toString() << false;
        QTest::newRow("a system file") << "/etc/hostname" << false;
        // Reading this to the end would never finish, so the refusal has to come before any
        // reading.
        QTest::newRow("an endless device") << "/dev/zero" << false;
        QTest::newRow("a network share") << "//host/share/x.png" << false;
        QTest::newRow("a picture outside") << outside_ << false;
        QTest::newRow("outside, as a file address")
            << QUrl::fromLocalFile(outside_).toString() << false;
        // The text of this path begins with the folder, so comparing beginnings is not enough; the
        // path has to be resolved first.
        QTest::newRow("out of the folder by ..") << folder_ + "/../outside.png" << false;
        QTest::newRow("a link in the folder to outside") << folder_ + "/link.png" << false;
        // Carries the bytes of the outside picture within the address itself, so no file would be
        // needed to show it.
        QTest::newRow("a data address") << "data:image/png;base64," + [this] {
            QFile f(outside_);
            f.open(QIODevice::ReadOnly);
            return QString::fromLatin1(f.readAll().toBase64());
        }() << false;
        QTest::newRow("a program resource")
            << ":/qt-project.org/qmessagebox/images/qtlogo-64.png" << false;
    }
    void imageSources() {
        QFETCH(QString, src);
        QFETCH(bool, loads);
        MText reader;
        reader.SetImageFolder(folder_);
        // The source goes in as it stands, without the rewriting that Body does.
        reader.Show(QStringLiteral("Item"), QStringLiteral("<p>x</p><img src=\"%1\">").arg(src));
        const QList<QTextImageFormat> pictures = Pictures(reader.document());
        // A refused picture still has its place in the document; only its content is missing.
        QCOMPARE(pictures.size(), 1);
        const QUrl url(pictures[0].name());
        // Asked in both ways the content can be reached: from the reader directly, and through the
        // document, which may also answer from what it has stored.
        QCOMPARE(Carries(reader.loadResource(QTextDocument::ImageResource, url)), loads);
        QCOMPARE(Carries(reader.document()->resource(QTextDocument::ImageResource, url)), loads);
        // Sizing reads the picture's header only where the picture itself may load.
        QCOMPARE(pictures[0].width() > 0, loads);
    }

    void styleSheetsStayOut_data() {
        QTest::addColumn<QString>("body"); // %1: a style sheet that makes paragraphs red
        // Both forms name a sheet that really exists and would colour the paragraph, so an
        // unchanged colour means that it was not read.
        QTest::newRow("linked")
            << "<link rel='stylesheet' type='text/css' href='%1'></link><p>Hello</p>";
        QTest::newRow("imported") << "<style>@import url(%1);</style><p>Hello</p>";
    }
    void styleSheetsStayOut() {
        QFETCH(QString, body);
        QFile css(folder_ + "/red.css");
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { color: #ff0000 }");
        css.close();
        MText reader;
        reader.SetImageFolder(folder_); // even inside the image folder
        reader.Show(QStringLiteral("Item"), body.arg(css.fileName()));
        QTextCursor at(reader.document()->begin().next());
        // A cursor reports the format of the character before it, so it has to step past the first
        // letter.
        at.movePosition(QTextCursor::NextCharacter);
        // Makes sure that the paragraph is there, as the colour check would prove nothing on an
        // empty one.
        QCOMPARE(at.block().text(), QStringLiteral("Hello"));
        QVERIFY(at.charFormat().foreground().color() != QColor(Qt::red));
    }

    void links_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/page" << true;
        QTest::newRow("http") << "http://example.org/page" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }
    void links() {
        QFETCH(QString, href);
        QFETCH(bool, opens);
        Browser browser;
        // All four schemes are caught, including those that must not open, so a link that got
        // through would be recorded here and not reach the system.
        const QStringList schemes{"http", "https", "file", "javascript"};
        for (const QString& s : schemes)
            QDesktopServices::setUrlHandler(s, &browser, "open");
        QWidget box;
        box.resize(500, 300);
        MText reader(&box);
        reader.setGeometry(0, 0, 500, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        reader.Show(QStringLiteral("Item"),
                    QStringLiteral("<p><a href='%1'>Go there</a></p>").arg(href.toHtmlEscaped()));
        QTextCursor link(reader.document()->begin().next());
        // Three characters in, the cursor stands inside the link's text, which gives both the
        // link's format and a spot to click.
        link.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
        QCOMPARE(link.charFormat().anchorHref(), href);
        // The rectangle is in viewport coordinates, so the click below goes to the viewport and
        // not to the reader.
        const QPoint where = reader.cursorRect(link).center();
        QTest::mouseClick(reader.viewport(), Qt::LeftButton, {}, where);
        // A link that opens does so at once; one that does not gets the same wait.
        if (opens)
            QTRY_COMPARE(browser.opened, QList<QUrl>{QUrl(href)});
        else
            QTest::qWait(200);
        QCOMPARE(browser.opened.isEmpty(), !opens);
        for (const QString& s : schemes)
            QDesktopServices::unsetUrlHandler(s);
    }

    // Checks single pixels of the panel: the corners of the sharp square, the pixels next to them,
    // and the blurred surroundings.
    void panelGeometry() {
        MImage panel;
        panel.resize(400, 300);
        panel.SetFolder(folder_);
        panel.SetImage(QStringLiteral("halves.png")); // red left half, blue right half
        QVERIFY(!panel.isHidden());
        const QImage shot = panel.grab().toImage();
        QCOMPARE(shot.size(), QSize(400, 300));
        const QColor red(Qt::red), blue(Qt::blue);
        // The picture, squared: 200 × 200 at (100, 50).
        QCOMPARE(shot.pixelColor(100, 50), red);
        // The square covers columns 100 to 299 and rows 50 to 249, centred in 400 × 300. The
        // colours meet between columns 199 and 200, so both halves of the picture keep an equal
        // share.
        QCOMPARE(shot.pixelColor(199, 249), red);
        QCOMPARE(shot.pixelColor(200, 50), blue);
        QCOMPARE(shot.pixelColor(299, 249), blue);
        // Just outside the square lies the blurred copy: never the sharp picture's colour.
        QVERIFY(shot.pixelColor(99, 50) != red);
        QVERIFY(shot.pixelColor(100, 49) != red);
        QVERIFY(shot.pixelColor(300, 249) != blue);
        QVERIFY(shot.pixelColor(299, 250) != blue);
        // The blurred copy covers the rest: red towards the left, blue towards the right,
        // and mixed where the halves meet.
        const QColor farLeft = shot.pixelColor(3, 150), farRight = shot.pixelColor(396, 150);
        // Loose limits, as the exact shade depends on the blur; what counts is which colour
        // clearly prevails.
        QVERIFY2(farLeft.red() > 150 && farLeft.blue() < 100, qPrintable(farLeft.name()));
        QVERIFY2(farRight.blue() > 150 && farRight.red() < 100, qPrintable(farRight.name()));
        const QColor middle = shot.pixelColor(200, 20);
        QVERIFY2(middle.red() > 60 && middle.blue() > 60, qPrintable(middle.name()));
        for (QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299)}) {
            const QColor c = shot.pixelColor(p);
            // A corner that the copy did not reach, or where it faded to black, would fall below
            // this sum.
            QVERIFY2(c.red() + c.blue() > 150, qPrintable(c.name()));
        }
    }

    void panelShowsOrHides_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a picture in the folder") << "a.png" << true;
        QTest::newRow("no name") << "" << false;
        QTest::newRow("a missing file") << "missing.png" << false;
        QTest::newRow("not a picture") << "notes.txt" << false;
        QTest::newRow("out of the folder by ..") << "../outside.png" << false;
        QTest::newRow("an absolute path") << outside_ << false;
        QTest::newRow("a link in the folder to outside") << "link.png" << false;
    }
    // Puts a valid picture up first, so a hidden panel afterwards means that the new name took the
    // old picture down, and not that nothing had been shown yet.
    void panelShowsOrHides() {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QWidget area;
        area.resize(400, 300);
        MImage panel(&area);
        panel.setGeometry(0, 0, 400, 300);
        area.show();
        panel.SetFolder(folder_);
        panel.SetImage(QStringLiteral("b.png"));
        QVERIFY(panel.isVisible());
        panel.SetImage(name);
        QCOMPARE(panel.isVisible(), shown);
    }

    void blurKeepsSizeAndSoftensEdges() {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // Black on the left and white on the right, with the edge at column 100.
        QPainter(&image).fillRect(100, 0, 100, 100, Qt::white);
        const QImage blurred = MImage::Blurred(image, 60);
        QCOMPARE(blurred.size(), image.size());
        // Far from the edge the halves keep their colour; at the edge they meet half way.
        QVERIFY(qGray(blurred.pixel(2, 50)) < 40);
        // Two columns from the outer border. A blur that drew in black or transparent pixels from
        // beyond the image would darken the white here.
        QVERIFY(qGray(blurred.pixel(197, 50)) > 215);
        QVERIFY(qAbs(qGray(blurred.pixel(100, 50)) - 128) < 30);
        // The result has to stay opaque, even where the two colours mix.
        QCOMPARE(qAlpha(blurred.pixel(100, 50)), 255);
    }
};

// Widgets are shown and grabbed here, so a full QApplication is needed.
QTEST_MAIN(ViewersTest)
#include "tst_viewers.moc"
