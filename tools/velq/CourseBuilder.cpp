/*
 * Turns a course source in JSON into a package folder: media packed under names made from item
 * ids, pictures and captions copied into its data folder, and a course file that describes them.
 * Build makes one Builder, whose Run checks the source, then sends each entry through Entry, which
 * fills in ids, packs media and passes on to Captions. The JSON objects are copies, so each step
 * edits its own and the caller puts it back. Faults travel up as strings, an empty one meaning
 * success, and the first ends the build. The course file is written last, after everything it
 * names is in place.
 */
#include "CourseBuilder.h"

#include "VelqPacker.h"
#include "course/CaptionFile.h"
#include "library/CoursePackage.h"
#include "media/CacheName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// The pattern sets no length and would match an empty string, so the size comparison is what fixes
// the number of digits. Upper-case digits are refused, and so is a JSON number, even one that
// looks right.
bool IsHex(const QJsonValue& value, int digits) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]*$"));
    return value.isString() && value.toString().size() == digits &&
           hex.match(value.toString()).hasMatch();
}

// Twelve random bytes give 24 hex digits, the length EnsureId asks of a given id. The source file
// is never written back, so an entry without an id gets a different one at each build, and with it
// different media and caption file names.
QString NewId() {
    QByteArray bytes(12, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

// The entry's "_id", or a new one put in place. Empty when the entry's own is malformed.
QString EnsureId(QJsonObject& entry) {
    // A value that is not a string reads as an empty one here, so it is replaced by a new id
    // rather than refused. The insert changes only the caller's copy, which the caller must store
    // back into its array.
    const QJsonValue id = entry.value(QLatin1String("_id"));
    if (id.isUndefined() || id.toString().isEmpty()) {
        const QString fresh = NewId();
        entry.insert(QLatin1String("_id"), fresh);
        return fresh;
    }
    return IsHex(id, 24) ? id.toString() : QString();
}

// Holds the folders of one build. The constructor and Run must be given the same source path: the
// first takes from it the folder that relative names start at, the second reads it.
class Builder {
public:
    Builder(const QString& source, const QString& outDir, QTextStream& out)
        : base_(QFileInfo(source).absoluteDir()), outDir_(outDir), out_(out) {}

    // Empty when built, else the reason.
    QString Run(const QString& source) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1: %2").arg(source, file.errorString());
        // The edits below are made on values taken out of this document; info and data go back
        // into the course only once every entry and picture has passed.
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
        if (parse.error != QJsonParseError::NoError)
            return QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                .arg(source, parse.errorString())
                .arg(parse.offset);
        if (!doc.isObject()) return QStringLiteral("%1 does not hold a JSON object").arg(source);
        QJsonObject course = doc.object();

        // The digits are twice the bytes: 12-byte lid and cid, 16-byte digest. These three have to
        // be given, unlike the ids of entries and questions, which are made when absent.
        for (const auto& [key, digits] : {std::pair{"lid", 24}, {"cid", 24}, {"digest", 32}}) {
            if (!IsHex(course.value(QLatin1String(key)), digits))
                return QStringLiteral("\"%1\" must be %2 lower-case hex digits")
                    .arg(QLatin1String(key))
                    .arg(digits);
        }
        // Checked here because toObject and toArray turn a value of the wrong type into an empty
        // one, which would build an empty course without a word.
        if (!course.value(QLatin1String("info")).isObject())
            return QStringLiteral("\"info\" must be an object");
        if (!course.value(QLatin1String("data")).isArray())
            return QStringLiteral("\"data\" must be an array");
        QJsonObject info = course.value(QLatin1String("info")).toObject();
        // The cid replaces whatever "_id" the info came with, so the two cannot differ.
        info.insert(QLatin1String("_id"), course.value(QLatin1String("cid")));
        if (!course.contains(QLatin1String("sync"))) course.insert(QLatin1String("sync"), 0);
        if (!course.contains(QLatin1String("user")))
            course.insert(QLatin1String("user"), QJsonObject());
        const QString pictureFolder = course.value(QLatin1String("pictures")).toString();
        // Without "pictures" the source's own folder serves; a relative folder starts there and an
        // absolute one is taken as it is. The key only guides the build, so it is dropped from the
        // course written out.
        pictures_ = QDir(pictureFolder.isEmpty() ? base_.path() : base_.filePath(pictureFolder));
        course.remove(QLatin1String("pictures"));

        // Has to come before the entries: QFile::copy does not create folders, and captions are
        // copied while the entries are handled.
        if (!QDir().mkpath(outDir_.filePath(QStringLiteral("data"))))
            return QStringLiteral("cannot create %1").arg(outDir_.path());
        QJsonArray data = course.value(QLatin1String("data")).toArray();
        for (int i = 0; i < data.size(); ++i) {
            QJsonObject entry = data[i].toObject();
            // Entries count from 0, so a fault in the first reads: entry 0 ("Intro"): a media
            // entry needs "file". The name and the fault go into one arg call so that a "%3"
            // inside the name is not taken for a place to fill.
            if (const QString fault = Entry(entry); !fault.isEmpty())
                return QStringLiteral("entry %1 (\"%2\"): %3")
                    .arg(i)
                    .arg(entry.value(QLatin1String("name")).toString(), fault);
            data[i] = entry;
        }
        if (const QString fault = CopyPictures(info, data); !fault.isEmpty()) return fault;
        course.insert(QLatin1String("info"), info);
        course.insert(QLatin1String("data"), data);

        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // an earlier course file whole. Media, captions and pictures already put in the folder
        // stay there after a fault.
        QSaveFile target(outDir_.filePath(QLatin1String(CoursePackage::kCourseFile)));
        if (!target.open(QIODevice::WriteOnly) ||
            target.write(QJsonDocument(course).toJson(QJsonDocument::Indented)) < 0 ||
            !target.commit())
            return QStringLiteral("cannot write %1: %2")
                .arg(target.fileName(), target.errorString());
        return QString();
    }

private:
    QString Entry(QJsonObject& entry) {
        const QString id = EnsureId(entry);
        if (id.isEmpty()) return QStringLiteral("\"_id\" must be 24 lower-case hex digits");
        const QString type = entry.value(QLatin1String("type")).toString();
        if (type == QLatin1String("exm")) {
            QJsonArray questions = entry.value(QLatin1String("items")).toArray();
            for (int q = 0; q < questions.size(); ++q) {
                QJsonObject question = questions[q].toObject();
                // Questions need ids of their own. The fault names the question by its index from
                // 0, and Run puts the entry's index and name before it.
                if (EnsureId(question).isEmpty())
                    return QStringLiteral("question %1: \"_id\" must be 24 lower-case hex "
                                          "digits")
                        .arg(q);
                questions[q] = question;
            }
            entry.insert(QLatin1String("items"), questions);
        }
        // Only video and audio have a file to pack. Every other type, exams included, is done once
        // its ids are set.
        if (type != QLatin1String("vid") && type != QLatin1String("aud")) return QString();

        const QString file = entry.value(QLatin1String("file")).toString();
        if (file.isEmpty()) return QStringLiteral("a media entry needs \"file\"");
        const QString input = QDir::isAbsolutePath(file) ? file : base_.filePath(file);
        // The name comes from the id's 12 raw bytes, not from its hex text, so the id must be
        // settled before this.
        const QString name = CacheName::File(QByteArray::fromHex(id.toLatin1()), false);
        const QString output = outDir_.filePath(name);
        VelqPacker::Options options;
        options.audioOnly = type == QLatin1String("aud");
        if (const QString fault = VelqPacker::Pack(input, output, options); !fault.isEmpty())
            return fault;
        // Size and length are read from the packed file and overwrite any the source gave, so the
        // course describes what is really in the package.
        qint64 size = 0;
        int seconds = 0;
        if (const QString fault = CoursePackage::CheckCacheFile(output, -1, &size, &seconds);
            !fault.isEmpty())
            return QStringLiteral("the packed %1 does not read back: %2").arg(name, fault);
        // The input path means something only during the build. The time is in milliseconds: 90
        // seconds become 90000. Converting to double before multiplying keeps a long recording
        // from overflowing an int.
        entry.remove(QLatin1String("file"));
        entry.insert(QLatin1String("size"), QJsonArray{double(size), 0});
        entry.insert(QLatin1String("time"), double(seconds) * 1000);
        if (!entry.contains(QLatin1String("cdn")))
            entry.insert(QLatin1String("cdn"), QJsonArray{1, 0});
        out_ << "packed " << file << " -> " << name << " (" << size << " bytes, " << seconds
             << " s)\n";
        return Captions(entry, id);
    }

    // "captions": {"<lang>": "<file>"} becomes "caps", each file copied into the package's
    // data folder as "<item id>.<lang>.vtt" (".srt" for SubRip), a name no two items share.
    // "caps" given as such names files of the pictures folder, copied as they are. Either
    // way each file must read as captions.
    QString Captions(QJsonObject& entry, const QString& id) {
        const bool given = entry.contains(QLatin1String("captions"));
        if (given && entry.contains(QLatin1String("caps")))
            return QStringLiteral("give either \"captions\" or \"caps\", not both");
        QJsonArray caps;
        if (given) {
            const QJsonValue captions = entry.value(QLatin1String("captions"));
            if (!captions.isObject())
                return QStringLiteral("\"captions\" must be an object of language: file");
            // The language becomes part of a file name; letters, digits and hyphens leave no room
            // for a slash or a dot.
            static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9-]{1,35}$"));
            const QJsonObject byLang = captions.toObject();
            // QJsonObject is walked in key order, so "caps" comes out sorted by language whatever
            // the order in the source: "fa" before "en" is written as en, fa.
            for (auto it = byLang.begin(); it != byLang.end(); ++it) {
                const QString lang = it.key();
                const QString file = it.value().toString();
                if (!code.match(lang).hasMatch())
                    return QStringLiteral("the caption language \"%1\" is not a language code")
                        .arg(lang);
                if (file.isEmpty())
                    return QStringLiteral("the captions in \"%1\" need a file name").arg(lang);
                const QString input = QDir::isAbsolutePath(file) ? file : base_.filePath(file);
                const QString name =
                    QStringLiteral("%1.%2.%3")
                        .arg(id, lang,
                             file.endsWith(QLatin1String(".srt"), Qt::CaseInsensitive)
                                 ? QStringLiteral("srt")
                                 : QStringLiteral("vtt"));
                if (const QString fault = CopyCaption(input, name, lang); !fault.isEmpty())
                    return fault;
                caps.append(
                    QJsonObject{{QStringLiteral("lang"), lang}, {QStringLiteral("name"), name}});
            }
            entry.remove(QLatin1String("captions"));
            entry.insert(QLatin1String("caps"), caps);
        } else {
            // With neither key given the array is empty, the loop does nothing and the entry stays
            // without "caps".
            caps = entry.value(QLatin1String("caps")).toArray();
            for (const QJsonValue& value : caps) {
                const QJsonObject cap = value.toObject();
                const QString name = cap.value(QLatin1String("name")).toString();
                // The name is joined to both the pictures folder and the data folder, so it is
                // checked before either path is used.
                if (!CoursePackage::SafeName(name))
                    return QStringLiteral("the caption name \"%1\" is not a plain file name")
                        .arg(name);
                if (const QString fault = CopyCaption(pictures_.filePath(name), name,
                                                      cap.value(QLatin1String("lang")).toString());
                    !fault.isEmpty())
                    return fault;
            }
        }
        if (!caps.isEmpty()) out_ << "copied " << caps.size() << " caption files\n";
        return QString();
    }

    // The source is read as captions before the target is touched, so a file that does not parse
    // never replaces one from an earlier build.
    QString CopyCaption(const QString& from, const QString& name, const QString& lang) {
        if (!QFileInfo(from).isFile())
            return QStringLiteral("the captions %1 are missing").arg(from);
        if (!CaptionFile::Read(from).Ok())
            return QStringLiteral("the captions %1 (%2) do not read as WebVTT or SubRip (UTF-8, "
                                  "at most %3 bytes)")
                .arg(from, lang)
                .arg(CaptionFile::kMaxBytes);
        const QString to = outDir_.filePath(QStringLiteral("data/") + name);
        // QFile::copy refuses to overwrite, so without this a second build into the same folder
        // would fail. The result is ignored because on a first build there is nothing to remove.
        QFile::remove(to);
        if (!QFile::copy(from, to)) return QStringLiteral("cannot copy %1 to %2").arg(from, to);
        return QString();
    }

    QString CopyPictures(const QJsonObject& info, const QJsonArray& data) {
        // The names come from the info and the entries as they stand after Entry has run. One
        // missing picture fails the whole build.
        const QStringList names = CoursePackage::Pictures(info, data);
        for (const QString& name : names) {
            if (!CoursePackage::SafeName(name))
                return QStringLiteral("the picture name \"%1\" is not a plain file name").arg(name);
            const QString from = pictures_.filePath(name);
            const QString to = outDir_.filePath(QStringLiteral("data/") + name);
            if (!QFileInfo(from).isFile())
                return QStringLiteral("the picture %1 is missing").arg(from);
            QFile::remove(to);
            if (!QFile::copy(from, to)) return QStringLiteral("cannot copy %1 to %2").arg(from, to);
        }
        out_ << "copied " << names.size() << " pictures\n";
        return QString();
    }

    const QDir base_;
    const QDir outDir_;
    // Not const like the other two because Run sets it from the course; captions given as "caps"
    // and the pictures are looked up in it, so it must be set before the entries.
    QDir pictures_;
    QTextStream& out_;
};
} // namespace

// Returns 0 when built and 1 on a fault. Progress goes to out and the one fault line to err, so
// out may already list packed files when the build fails.
int CourseBuilder::Build(const QString& source, const QString& outDir, QTextStream& out,
                         QTextStream& err) {
    Builder builder(source, outDir, out);
    if (const QString fault = builder.Run(source); !fault.isEmpty()) {
        err << "velq course build: " << fault << Qt::endl;
        return 1;
    }
    out << "built " << QDir(outDir).absolutePath() << Qt::endl;
    return 0;
}
