// Fuzz entry for the course document: the input is a course row's two texts, `info`, a NUL
// byte, then `data` (without a NUL, all of it is `data`). Both go through the reading rules
// and the outline; every HTML text the program shows (descriptions, text bodies, questions,
// options) goes through the confined document and the label helper, and every picture name
// through the folder's rule. Beyond crashes and the sanitizers' reports, it stops on any
// picture or resource that would be read from outside the image folder.
#include "course/CourseHtml.h"
#include "course/CourseJson.h"
#include "course/Outline.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {
// What a plain document (a rich-text label's) asks to load while it reads HTML; it loads
// nothing.
class Recorder final : public QTextDocument {
public:
    QStringList asked;
    QVariant loadResource(int, const QUrl& name) override {
        asked << name.toString();
        return QByteArray("");
    }
};

[[noreturn]] void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "course fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

struct World {
    QTemporaryDir root;
    QString images;    // the image folder, as the program names it
    QString canonical; // its canonical path
};

World* Make() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "course_fuzz";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process, as the documents' fonts need it.
    new QGuiApplication(argc, argv);
    // Destroyed at exit, which removes the folder.
    static World world;
    World* w = &world;
    // A folder whose path holds '#' and '?', a picture in it, and a link out of it.
    w->images = w->root.filePath(QStringLiteral("c#1?x/data"));
    QDir().mkpath(w->images);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(w->images + QStringLiteral("/a.png"));
    picture.save(w->root.filePath(QStringLiteral("outside.png")));
    QFile::link(w->root.filePath(QStringLiteral("outside.png")),
                w->images + QStringLiteral("/link.png"));
    QFile::link(QStringLiteral("/dev/zero"), w->images + QStringLiteral("/zero.png"));
    w->canonical = QDir(w->images).canonicalPath();
    return w;
}

World& Setup() {
    static World* world = Make();
    return *world;
}

void CheckPath(const World& w, const QString& path, const QString& src) {
    if (path.isEmpty()) return;
    if (!path.startsWith(w.canonical + QLatin1Char('/')) || path.contains(QLatin1String("/../")))
        Fail("a picture outside the folder", src + QStringLiteral(" -> ") + path);
}

// A label's HTML, as the label reads it: nothing to load at all, and every picture a file
// inside the folder.
void CheckLabel(const World& w, const QString& html) {
    const QString out = CourseHtml::Label(html, w.images);
    Recorder label;
    label.setHtml(out);
    if (!label.asked.isEmpty()) Fail("a label loads", label.asked.join(QLatin1Char(' ')));
    for (QTextBlock b = label.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            const QString name = it.fragment().charFormat().toImageFormat().name();
            const QUrl url(name);
            if (url.scheme() != QLatin1String("file")) Fail("a label picture", name);
            CheckPath(w, url.toLocalFile(), name);
        }
    CourseHtml::HasText(html);
}

// A text body as the reader reads it: the pictures its rule lets through.
void CheckBody(const World& w, const QString& body) {
    CourseHtml doc;
    doc.SetImageFolder(w.images);
    doc.setHtml(Outline::RewriteImages(body, w.images));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            const QString name = it.fragment().charFormat().toImageFormat().name();
            CheckPath(w, doc.Picture(name), name);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = Setup();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int nul = bytes.indexOf('\0');
    const QByteArray infoText = nul < 0 ? QByteArray() : bytes.left(nul);
    const QByteArray dataText = nul < 0 ? bytes : bytes.mid(nul + 1);

    const QJsonObject info = CourseJson::Info(infoText);
    CheckLabel(w, CourseJson::Text(info.value(QLatin1String("desc"))));
    CourseHtml::PlainTip(CourseJson::Text(info.value(QLatin1String("name"))).toLower());
    CheckPath(w, CourseHtml::Picture(w.images, CourseJson::Text(info.value(QLatin1String("img")))),
              QStringLiteral("info img"));

    const Outline outline =
        Outline::Build(CourseJson::Data(dataText), {QStringLiteral("0123456789abcdef01234567")});
    for (const Outline::Segment& s : outline.segments) {
        for (int i : s.items)
            if (i < 0 || i >= outline.items.size()) Fail("a segment's item", QString::number(i));
        CheckLabel(w, s.desc);
    }
    for (int i = 0; i < outline.items.size(); ++i) {
        const Outline::Item& item = outline.items.at(i);
        if (item.segment >= outline.segments.size() || item.prerequisite >= i)
            Fail("an item's links", QString::number(i));
        outline.Closed(i);
        Outline::DurationText(item.seconds);
        CourseHtml::PlainTip(item.name);
        CheckLabel(w, item.desc);
        CheckPath(w, CourseHtml::Picture(w.images, item.img), item.img);
        if (item.kind == Outline::kText) CheckBody(w, item.body);
        for (const QJsonValue& q : item.questions) {
            const QJsonObject question = CourseJson::Object(q);
            CheckLabel(w, CourseJson::Text(question.value(QLatin1String("desc"))));
            for (const QJsonValue& option :
                 CourseJson::Array(question.value(QLatin1String("opts"))))
                CheckLabel(w, CourseJson::Text(option));
            const QString img = CourseJson::Text(question.value(QLatin1String("img")));
            CheckPath(w, CourseHtml::Picture(w.images, img), img);
        }
    }
    return 0;
}
