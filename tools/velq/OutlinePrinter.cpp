/*
 * Turns the data text of a course into TAB-separated lines. The file is read whole, checked and
 * parsed by CourseJson, built into an Outline and walked in top-level order, a segment line coming
 * before the lines of its items. Items point to their prerequisite and segment by index, and a
 * negative index is printed as a dash.
 */
#include "OutlinePrinter.h"

#include "course/CourseJson.h"
#include "course/Outline.h"

#include <QFile>
#include <QJsonDocument>

namespace {
// One row is one line of TAB-separated fields: keep names from breaking it.
QString Field(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString Hex(const QByteArray& id) {
    return QString::fromLatin1(id.toHex());
}

// Writes eight fields. A value that is absent becomes "-" so that the columns keep their
// positions, and the name comes last.
void PrintItem(const Outline& outline, int index, QTextStream& out) {
    const Outline::Item& item = outline.items[index];
    const QString duration = Outline::DurationText(item.seconds);
    const QChar tab = QLatin1Char('\t');
    out << item.type << tab << item.number << tab << Hex(item.id) << tab
        << (item.prerequisite >= 0 ? Hex(outline.items[item.prerequisite].id) : QStringLiteral("-"))
        << tab << (outline.Closed(index) ? "closed" : "open") << tab
        << (duration.isEmpty() ? QStringLiteral("-") : duration) << tab
        << (item.segment >= 0 ? Hex(outline.segments[item.segment].id) : QStringLiteral("-")) << tab
        << Field(item.name) << '\n';
}
} // namespace

int OutlinePrinter::Print(const QString& dataFile, const QStringList& passed, QTextStream& out,
                          QTextStream& err) {
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "velq outline: cannot read " << dataFile << ": " << file.errorString() << Qt::endl;
        return kUnreadable;
    }
    const QByteArray text = file.readAll();
    bool valid = false;
    const QJsonArray data = CourseJson::Data(text, &valid);
    if (!valid) {
        // CourseJson::Data only tells that the text is unusable, so it is parsed again to tell
        // broken JSON from well-formed JSON of the wrong shape.
        QJsonParseError error;
        QJsonDocument::fromJson(text, &error);
        err << "velq outline: " << dataFile << ": ";
        if (error.error != QJsonParseError::NoError)
            err << "not valid JSON (" << error.errorString() << " at byte " << error.offset << ")";
        else
            err << "the data text must be a JSON array";
        err << Qt::endl;
        return kInvalid;
    }

    const Outline outline = Outline::Build(data, passed);
    out.setCodec("UTF-8");
    for (const Outline::Top& top : outline.top) {
        // The flag decides which array top.index refers to: items when it is false, segments when
        // it is true.
        if (!top.segment) {
            PrintItem(outline, top.index, out);
            continue;
        }
        const Outline::Segment& segment = outline.segments[top.index];
        // A segment line has four fields, with a dash where an item has its number.
        out << "seg\t-\t" << Hex(segment.id) << '\t' << Field(segment.name) << '\n';
        for (int index : segment.items)
            PrintItem(outline, index, out);
    }
    out.flush();
    return kOk;
}
