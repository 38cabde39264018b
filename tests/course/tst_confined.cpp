// Course text in the real window reads pictures from the course's image folder only: the
// course card, the segment and row descriptions, the text reader and the exam screen's
// questions, options and question picture, given hostile picture addresses, in a course
// folder whose path holds '#' and '?'. And names in tool tips show as written.
#include "app/Config.h"
#include "app/Database.h"
#include "course/CourseHtml.h"
#include "course/MText.h"
#include "course/SCourse.h"
#include "course/WContent.h"
#include "course/WSegment.h"
#include "downloads/WDownload.h"
#include "exam/LImage.h"
#include "exam/MExam.h"
#include "exam/WQuestion.h"
#include "library/CourseLibrary.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "root/Root.h"
#include "session/OpenCourse.h"
#include "session/PlaySession.h"
#include "window/WSide.h"
#include "window/Win.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
const QByteArray kLid(12, '\x61');
const QByteArray kCid(12, '\x62');
const QColor kInside(0, 200, 0);    // the picture in the image folder
const QColor kOutside(255, 0, 255); // the picture outside it

void WritePicture(const QString& path, const QColor& colour) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

bool Shows(QWidget* widget, const QColor& colour) {
    const QImage shot = widget->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == colour) return true;
    return false;
}

// What a plain document (as a label's) asks to load while reading HTML; it loads nothing.
class Recorder final : public QTextDocument {
public:
    QStringList asked;
    QVariant loadResource(int, const QUrl& name) override {
        asked << name.toString();
        return QByteArray("");
    }
};

// The pictures a label's text names, read as the label reads it, and anything else it
// would load on the way.
QStringList LabelLoads(const QLabel* label) {
    Recorder doc;
    doc.setHtml(label->text());
    QStringList names = doc.asked;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    return names;
}

// The text a tool tip shows for tip, as the toolkit decides between plain and rich text.
QString ShownTip(const QString& tip) {
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}
} // namespace

class ConfinedTest final : public QObject {
    Q_OBJECT
    std::unique_ptr<Config> config_;
    QString course_;  // the course folder
    QString images_;  // its image folder
    QString outside_; // a picture outside it

    // body: the text item's picture address.
    void StoreCourse(const QString& src, const QString& body) {
        const QString img = QStringLiteral("<img src=\"%1\">").arg(src.toHtmlEscaped());
        const QJsonArray data{
            QJsonObject{{"_id", "5e0000000000000000000001"},
                        {"type", "seg"},
                        {"stat", 1},
                        {"name", "Part"},
                        {"desc", "segment " + img}},
            QJsonObject{
                {"_id", "1e0000000000000000000001"},
                {"type", "txt"},
                {"stat", 1},
                {"name", "Read"},
                {"desc", "row " + img},
                {"text", QStringLiteral("<p>body</p><img src=\"%1\">").arg(body.toHtmlEscaped())}},
            QJsonObject{{"_id", "e00000000000000000000001"},
                        {"type", "exm"},
                        {"stat", 1},
                        {"name", "Check"},
                        {"items",
                         QJsonArray{QJsonObject{{"_id", "9e0000000000000000000001"},
                                                {"desc", "question " + img},
                                                {"img", src},
                                                {"opts", QJsonArray{"option " + img, "other"}}}}}}};
        CourseLibrary::Row row;
        row.lid = kLid;
        row.cid = kCid;
        row.path = course_;
        row.info = QString::fromUtf8(QJsonDocument(QJsonObject{{"_id", QString(kCid.toHex())},
                                                               {"name", "Hostile"},
                                                               {"desc", "card " + img}})
                                         .toJson(QJsonDocument::Compact));
        row.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(CourseLibrary::Store(row, QJsonObject{}));
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Orvantis"));
        QVERIFY(Database::Open());
        config_ = std::make_unique<Config>();
        // A course folder whose path holds '#' and '?': its pictures show all the same.
        const QString root = qEnvironmentVariable("ORV_TEST_TMP");
        course_ = root + "/my #1 course?";
        images_ = course_ + "/data";
        QVERIFY(QDir().mkpath(images_));
        WritePicture(images_ + "/ok.png", kInside);
        outside_ = root + "/outside.png";
        WritePicture(outside_, kOutside);
        QVERIFY(QFile::link(outside_, images_ + "/link.png"));
    }

    // Each picture address through every label that shows course HTML, the reader and the
    // exam screen: only the picture in the image folder shows, nothing outside it is read,
    // and the window goes on answering.
    void hostilePictures_data() {
        QTest::addColumn<QString>("src");
        QTest::addColumn<bool>("shows");
        QTest::newRow("in the image folder") << "ok.png" << true;
        QTest::newRow("a system file") << "/etc/hostname" << false;
        QTest::newRow("an endless device") << "/dev/zero" << false;
        QTest::newRow("a network share") << "//host/share/x.png" << false;
        QTest::newRow("a file address") << QUrl::fromLocalFile(outside_).toString() << false;
        QTest::newRow("a data address") << "data:image/png;base64," + [this] {
            QFile f(outside_);
            f.open(QIODevice::ReadOnly);
            return QString::fromLatin1(f.readAll().toBase64());
        }() << false;
        QTest::newRow("a program resource")
            << "qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png" << false;
        QTest::newRow("out of the folder by ..") << "../../outside.png" << false;
        QTest::newRow("a link in the folder to outside") << "link.png" << false;
    }
    void hostilePictures() {
        QFETCH(QString, src);
        QFETCH(bool, shows);
        // The reader's body names its pictures as the course does, by "/img".
        StoreCourse(src, shows ? QStringLiteral("/img/ok.png") : src);
        const QString inside =
            QUrl::fromLocalFile(QFileInfo(images_ + "/ok.png").canonicalFilePath())
                .toString(QUrl::FullyEncoded);
        const QStringList allowed = shows ? QStringList{inside} : QStringList{};

        Root root;
        Win& win = root.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&win));

        // The course card.
        SCourses* courses = win.Side()->Courses();
        QTRY_VERIFY(!courses->Cards().isEmpty());
        QLabel* card = courses->Cards().first()->DescLabel();
        QCOMPARE(LabelLoads(card), allowed);
        QCOMPARE(Shows(card, kInside), shows);
        QVERIFY(!Shows(card, kOutside));

        // The course screen: the segment's and the text row's descriptions, and the reader.
        root.Course().Open(kLid, kCid);
        SCourse* screen = win.Side()->Course();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen->isVisible() && screen->Rows().size() == 2 && win.Side()->isEnabled(), 30000);
        root.Course().Select(0);
        auto* reader = win.findChild<MText*>();
        QVERIFY(reader);
        QTRY_VERIFY(reader->isVisible());
        WContent* row = screen->Rows().at(0);
        QTRY_VERIFY(row->DescLabel() && row->DescLabel()->isVisible());
        QLabel* segment = screen->Segments().at(0)->DescLabel();
        QVERIFY(segment);
        for (QLabel* label : {segment, row->DescLabel()}) {
            QCOMPARE(LabelLoads(label), allowed);
            QCOMPARE(Shows(label, kInside), shows);
            QVERIFY(!Shows(label, kOutside));
        }
        QCOMPARE(Shows(reader, kInside), shows);
        QVERIFY(!Shows(reader, kOutside));

        // The exam screen: the question, its options and its picture.
        root.Course().Select(1);
        MExam* exam = win.Exam();
        QTRY_VERIFY(exam->isVisible() && exam->Questions().size() == 1);
        WQuestion* question = exam->Questions().first();
        int pictures = 0;
        for (QLabel* label : question->findChildren<QLabel*>()) {
            if (auto* image = qobject_cast<LImage*>(label)) {
                QCOMPARE(!image->pixmap(Qt::ReturnByValue).isNull(), shows);
                continue;
            }
            const QStringList loads = LabelLoads(label);
            QVERIFY2(loads.isEmpty() || loads == allowed, qPrintable(loads.join(' ')));
            pictures += loads.size();
            QVERIFY(!Shows(label, kOutside));
        }
        QCOMPARE(pictures, shows ? 2 : 0); // the question and the first option

        // Still answering.
        bool answered = false;
        QTimer::singleShot(0, &win, [&] { answered = true; });
        QTRY_VERIFY(answered);
        root.Course().Stop(PlaySession::Why::Close);
    }

    // A picture name of a question is a plain file name in the image folder, as the picture
    // fetcher's names are: no separators, "..", absolute, drive or network share forms, even
    // when they lead back into the folder.
    void questionPictureNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shows");
        QTest::newRow("a plain name") << "ok.png" << true;
        QTest::newRow("through a sub-folder and back") << "sub/../ok.png" << false;
        QTest::newRow("absolute, inside") << "%1/ok.png" << false;
        QTest::newRow("a back-slash") << "sub\\ok.png" << false;
        QTest::newRow("a drive") << "C:ok.png" << false;
        QTest::newRow("a network share") << "\\\\host\\share\\ok.png" << false;
        QTest::newRow("dots") << ".." << false;
    }
    void questionPictureNames() {
        QFETCH(QString, name);
        QFETCH(bool, shows);
        QVERIFY(QDir().mkpath(images_ + "/sub"));
        const QJsonObject question{{"_id", "9e0000000000000000000001"},
                                   {"desc", "q"},
                                   {"img", name.contains("%1") ? name.arg(images_) : name},
                                   {"opts", QJsonArray{"a", "b"}}};
        WQuestion widget(1, question, QDir(images_));
        auto* image = widget.findChild<LImage*>();
        QVERIFY(image);
        QCOMPARE(!image->pixmap(Qt::ReturnByValue).isNull(), shows);
    }

    // Names in tool tips show as written: an ampersand as itself, markup as characters.
    void tipsShowNamesAsWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("an ampersand") << "Q&A";
        QTest::newRow("markup") << "a <b>bold</b> name";
        QTest::newRow("an entity") << "R&amp;D";
        QTest::newRow("plain") << "Lesson one";
    }
    void tipsShowNamesAsWritten() {
        QFETCH(QString, name);
        DownloadQueue::Row row;
        row.name = name;
        WDownload download(row);
        QCOMPARE(ShownTip(download.NameLabel()->toolTip()), name);

        CourseLibrary::Row course;
        course.lid = kLid;
        course.cid = kCid;
        course.path = course_;
        course.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"name", name}}).toJson(QJsonDocument::Compact));
        WCourse card(course);
        QCOMPARE(ShownTip(card.NameLabel()->toolTip()), name.toLower());
    }
};

QTEST_MAIN(ConfinedTest)
#include "tst_confined.moc"
