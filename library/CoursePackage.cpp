/*
 * Turns a folder on disk into a course of the library. Import runs Check over the whole package
 * before it writes anything; Check fills a Checked with the decoded fields and a list of Copy
 * entries. Import then settles the target folder, copies into a staging folder, renames the files
 * into place and writes the database row last. Faults travel as texts: an empty string means the
 * check passed, so callers test for isEmpty. The cache file check reads through ByteSource and
 * Velq and turns what they throw or return into such a text.
 */
#include "library/CoursePackage.h"

#include "course/CaptionFile.h"
#include "course/CourseJson.h"
#include "course/Outline.h"
#include "library/CourseLibrary.h"
#include "media/ByteSource.h"
#include "media/CacheName.h"
#include "media/CompleteFile.h"
#include "media/EX.h"
#include "media/Velq.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace {
// Bytes the byte source keeps ahead; the file is whole, so this only sizes the reads.
constexpr qint64 kReadAhead = qint64(2) << 20;

QString LibraryError(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// The bytes of a hex text of exactly digits hex digits, or empty.
QByteArray Hex(const QJsonValue& value, int digits) {
    // fromHex skips characters that are not hex digits, so a bad text would quietly give fewer
    // bytes; the length and pattern are therefore tested before decoding.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]*$"));
    const QString text = value.toString();
    if (!value.isString() || text.size() != digits || !hex.match(text).hasMatch())
        return QByteArray();
    return QByteArray::fromHex(text.toLatin1());
}

// isFile follows a link to its target, so a link to a file passes it; the second test is what
// refuses links.
bool RegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Appends names depth first: an entry's "img", then its "imgs", then whatever its "items" hold.
// Repeats are left in, and Pictures takes them out.
void WalkPictures(const QJsonArray& entries, QStringList* names) {
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = CourseJson::Object(value);
        const QString img = CourseJson::Text(entry.value(QLatin1String("img")));
        if (!img.isEmpty()) names->append(img);
        for (const QJsonValue& name : CourseJson::Array(entry.value(QLatin1String("imgs")))) {
            const QString text = CourseJson::Text(name);
            if (!text.isEmpty()) names->append(text);
        }
        WalkPictures(CourseJson::Array(entry.value(QLatin1String("items"))), names);
    }
}

// What goes where: a file of the package and its name in the storage folder.
struct Copy {
    QString from;
    QString to; // relative to the storage folder: "<id>.velq" or "data/<name>"
};

// The everything-checked part of an import.
struct Checked {
    // lid and cid are 12 bytes and digest 16 once Check has accepted them. The fields are filled
    // as the checks proceed, so they are complete only when Check returned an empty text.
    QByteArray lid, cid, digest;
    qint64 sync = 0;
    QJsonObject user, info;
    QJsonArray data;
    QVector<Copy> copies;
};

// Returns at the first fault found, or an empty text with c filled. It only reads the package, so
// Import can give up after it with nothing to undo.
QString Check(const QDir& package, Checked* c) {
    const QString courseFile = package.filePath(QLatin1String(CoursePackage::kCourseFile));
    QFile file(courseFile);
    if (!package.exists()) return QStringLiteral("%1 is not a folder").arg(package.path());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(courseFile, file.errorString());
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("course.json is not valid JSON: %1 at offset %2")
            .arg(parse.errorString())
            .arg(parse.offset);
    if (!doc.isObject()) return QStringLiteral("course.json does not hold a JSON object");
    const QJsonObject course = doc.object();

    c->lid = Hex(course.value(QLatin1String("lid")), 24);
    if (c->lid.isEmpty()) return QStringLiteral("course.json: \"lid\" must be 24 hex digits");
    c->cid = Hex(course.value(QLatin1String("cid")), 24);
    if (c->cid.isEmpty()) return QStringLiteral("course.json: \"cid\" must be 24 hex digits");
    c->digest = Hex(course.value(QLatin1String("digest")), 32);
    if (c->digest.isEmpty()) return QStringLiteral("course.json: \"digest\" must be 32 hex digits");

    const QJsonValue sync = course.value(QLatin1String("sync"));
    if (!sync.isUndefined()) {
        // A value that is no number becomes -1 and is refused. The round trip through qint64
        // refuses fractions: 12.5 becomes 12, which differs. A missing "sync" skips this block and
        // leaves 0.
        const double number = sync.toDouble(-1);
        if (!sync.isDouble() || number < 0 || number != double(qint64(number)))
            return QStringLiteral("course.json: \"sync\" must be a whole number");
        c->sync = qint64(number);
    }
    const QJsonValue user = course.value(QLatin1String("user"));
    if (!user.isUndefined() && !user.isObject())
        return QStringLiteral("course.json: \"user\" must be an object");
    // A missing "user" gives an empty object here, which is accepted.
    c->user = user.toObject();
    if (!course.value(QLatin1String("info")).isObject())
        return QStringLiteral("course.json: \"info\" must be an object");
    c->info = course.value(QLatin1String("info")).toObject();
    if (!course.value(QLatin1String("data")).isArray())
        return QStringLiteral("course.json: \"data\" must be an array");
    c->data = course.value(QLatin1String("data")).toArray();
    const QJsonValue infoId = c->info.value(QLatin1String("_id"));
    // A malformed "_id" decodes to an empty array, which cannot equal the 12-byte cid, so this one
    // comparison refuses both a wrong and an unreadable identifier. A missing "_id" is allowed.
    if (!infoId.isUndefined() && Hex(infoId, 24) != c->cid)
        return QStringLiteral("course.json: the \"_id\" of \"info\" is not \"cid\"");

    // The cache files of the items the learner will see, both variants where there is one.
    const Outline outline = Outline::Build(c->data, QStringList());
    // Two items may share an identifier and so a cache file name. The file is checked against each
    // item's size but listed once, because a second QFile::copy to the same staged name would fail
    // and end the import.
    QSet<QString> named;
    for (const Outline::Item& item : outline.items) {
        if (item.kind != Outline::kMedia) continue;
        const QString title = QStringLiteral("item %1 (\"%2\")").arg(item.number).arg(item.name);
        if (Hex(item.entry.value(QLatin1String("_id")), 24).isEmpty())
            return QStringLiteral("%1: \"_id\" must be 24 hex digits").arg(title);
        for (int low = 0; low < 2; ++low) {
            // Zero means "no such variant" for the second size only; a main size of 0 falls
            // through to the refusal below, as does a negative size of either variant.
            if (low == 1 && item.size[1] == 0) continue;
            const QString name = CacheName::File(item.id, low == 1);
            if (item.size[low] <= 0)
                return QStringLiteral("%1: its size must be a positive whole number").arg(title);
            const QString path = package.filePath(name);
            if (!RegularFile(path))
                return QStringLiteral("%1: the cache file %2 is missing").arg(title, name);
            if (const QString fault = CoursePackage::CheckCacheFile(path, item.size[low]);
                !fault.isEmpty())
                return QStringLiteral("%1: %2: %3").arg(title, name, fault);
            if (!named.contains(name)) c->copies.append({path, name});
            named.insert(name);
        }
    }

    // Every picture the document names must be there; the rest of "data" comes along.
    const QDir pictures(package.filePath(QStringLiteral("data")));
    for (const QString& name : CoursePackage::Pictures(c->info, c->data)) {
        // The name comes from the document, so it is tested before it is joined to a path.
        if (!CoursePackage::SafeName(name))
            return QStringLiteral("the picture name \"%1\" is not a plain file name").arg(name);
        if (!RegularFile(pictures.filePath(name)))
            return QStringLiteral("the picture data/%1 is missing").arg(name);
    }
    // Every caption file a shown media item names must be there and read as captions.
    for (const Outline::Item& item : outline.items) {
        if (item.kind != Outline::kMedia) continue;
        if (const QString fault = CoursePackage::CheckCaptions(pictures.path(), item);
            !fault.isEmpty())
            return QStringLiteral("item %1 (\"%2\"): %3").arg(item.number).arg(item.name, fault);
    }
    // This takes every regular file directly in "data", hidden ones too, whether or not the
    // document names it; the caption files reach the copy list this way. Subfolders are not
    // entered.
    const QFileInfoList files = pictures.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& picture : files) {
        if (picture.isSymLink()) continue; // the package's own files only
        c->copies.append({picture.filePath(), QStringLiteral("data/") + picture.fileName()});
    }
    return QString();
}

// The first folder on the way to path that does not exist yet (path itself when only it
// is missing), or empty when path exists. Removing it undoes a mkpath.
QString FirstMissing(const QString& path) {
    QString missing;
    QDir dir(path);
    while (!dir.exists()) {
        // Noted before the step up, so that missing holds the last folder found absent. It stays
        // empty when path exists, and Import then knows there is no folder of its own making to
        // remove.
        missing = dir.absolutePath();
        // A failed cdUp leaves dir where it was, so without this break the loop would not end.
        if (!dir.cdUp()) break;
    }
    return missing;
}

// canonicalFilePath resolves links and is empty for a file that does not exist. The isEmpty test
// keeps two missing files from counting as the same one.
bool SameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

// Works from the outside in: header block, container length, container opening, then the end of
// the samples. containerSize is written before the size comparison, so a caller gets it even when
// the sizes disagree; seconds is written only after all checks have passed.
QString CoursePackage::CheckCacheFile(const QString& path, qint64 size, qint64* containerSize,
                                      int* seconds) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    CompleteFile state(file);
    try {
        const ByteSource::Header header = ByteSource::ReadHeader(file, state.FileLock());
        // What follows the header block is the container: with a header length of 200, a file of
        // 10200 bytes holds 10000.
        const qint64 container = file.size() - header.length;
        if (containerSize) *containerSize = container;
        if (size >= 0 && container != size)
            return QStringLiteral("it holds %1 bytes after its %2-byte header block; the "
                                  "outline's size is %3")
                .arg(container)
                .arg(header.length)
                .arg(size);
        ByteSource source(file, state, state, header.length, container, kReadAhead);
        Velq reader(source);
        // A negative result is a libav error code. The message pairs the reader's own account of
        // the fault with the library's text for that code.
        if (const int ret = reader.Open(); ret < 0)
            return QStringLiteral("not a valid velq container: %1 (%2)")
                .arg(QString::fromUtf8(reader.Fault()), LibraryError(ret));
        // The index must account for the container to its last byte. If the samples end at 9990 in
        // a container of 10000, the file is refused even though it opened.
        if (reader.Index().DataEnd() != uint64_t(container))
            return QStringLiteral("its samples end at container offset %1, not at its end (%2)")
                .arg(reader.Index().DataEnd())
                .arg(container);
        // libavformat gives the duration in microseconds; the division drops the fraction, so
        // 90500000 becomes 90 seconds.
        if (seconds) *seconds = int(reader.Format()->duration / 1000000);
    } catch (const EX& ex) {
        // The codes matched here get a sentence of their own; any other keeps its two numbers in
        // the message.
        if (ex.code == 12 && ex.value == 99)
            return QStringLiteral("the header block is shorter than 184 bytes");
        if (ex.code == 581) return QStringLiteral("the variant byte is not 0 to 3");
        return QStringLiteral("cannot read it: error %1-%2").arg(ex.code).arg(ex.value);
    }
    return QString();
}

QStringList CoursePackage::Pictures(const QJsonObject& info, const QJsonArray& data) {
    QStringList names;
    const QString img = CourseJson::Text(info.value(QLatin1String("img")));
    if (!img.isEmpty()) names << img;
    WalkPictures(data, &names);
    // Keeps the first occurrence of each name, so the order stays that of the document, with the
    // course's own picture in front.
    names.removeDuplicates();
    return names;
}

// Stops at the first fault. An item without captions passes, as the loop has nothing to test.
QString CoursePackage::CheckCaptions(const QString& dataFolder, const Outline::Item& item) {
    for (const CaptionRef& ref : item.caps) {
        if (!SafeName(ref.name))
            return QStringLiteral("the caption name \"%1\" is not a plain file name").arg(ref.name);
        const QString path = QDir(dataFolder).filePath(ref.name);
        if (!RegularFile(path))
            return QStringLiteral("the captions data/%1 (%2) are missing").arg(ref.name, ref.lang);
        if (!CaptionFile::Read(path).Ok())
            return QStringLiteral("the captions data/%1 (%2) do not read as WebVTT or SubRip "
                                  "(UTF-8, at most %3 bytes)")
                .arg(ref.name, ref.lang)
                .arg(CaptionFile::kMaxBytes);
    }
    return QString();
}

// "." and ".." are refused only as whole names, so "..a" passes, while "a/b" fails on its
// separator. Backslash and colon are refused on every platform, since Windows gives them a meaning
// in paths.
bool CoursePackage::SafeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') ||
            ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool CoursePackage::Import(const QString& package, const QString& storage, QString* error,
                           QByteArray* lid, QByteArray* cid, bool* updated) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    Checked c;
    if (const QString fault = Check(QDir(package), &c); !fault.isEmpty()) return fail(fault);
    // The key is handed out as soon as the package has passed its checks, so a caller has it even
    // when a later step fails.
    if (lid) *lid = c.lid;
    if (cid) *cid = c.cid;

    CourseLibrary::Row existing;
    QSqlError sqlError;
    // Read returns false both for a database error and for a course that is not there; only
    // sqlError tells them apart, so it is tested before update is relied on.
    const bool update = CourseLibrary::Read(c.lid, c.cid, &existing, &sqlError);
    if (sqlError.type() != QSqlError::NoError)
        return fail(QStringLiteral("database error: %1").arg(sqlError.text()));
    QString target = storage;
    // The folder is chosen in this order: the one given, the one the course already has, the
    // default one.
    if (target.isEmpty()) target = update ? existing.path : QString();
    if (target.isEmpty()) target = CourseLibrary::DefaultStorage(c.cid);
    // The path goes into the course row, where a relative one would change its meaning with the
    // working directory.
    target = QDir(target).absolutePath();
    if (QFileInfo(target).exists() && !QFileInfo(target).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(target));

    // Copies go to a staging folder beside their place first, so that a copy that fails
    // (a full disk) leaves the storage folder as it was; the moves into place are renames
    // within one volume.
    const QString created = FirstMissing(target);
    const QDir dir(target);
    const QString staging =
        dir.filePath(QStringLiteral(".import-%1")
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // When the target folder was there before, created is empty and only the staging folder goes,
    // so the files already stored are left alone.
    auto undo = [&] {
        QDir(staging).removeRecursively();
        if (!created.isEmpty()) QDir(created).removeRecursively();
    };
    // One call makes the target, the staging folder and its "data" folder, which QFile::copy needs
    // because it creates no folders.
    if (!QDir().mkpath(staging + QStringLiteral("/data"))) {
        undo();
        return fail(QStringLiteral("cannot create the folder %1").arg(target));
    }
    QVector<Copy> moves;
    for (const Copy& copy : c.copies) {
        // When the storage folder is the package folder itself, every file is skipped here and
        // moves stays empty.
        if (SameFile(copy.from, dir.filePath(copy.to))) continue; // imported in place
        const QString staged = QDir(staging).filePath(copy.to);
        if (!QFile::copy(copy.from, staged)) {
            undo();
            return fail(QStringLiteral("cannot copy %1 into %2").arg(copy.from, target));
        }
        moves.append({staged, dir.filePath(copy.to)});
    }
    if (!moves.isEmpty() && !QDir().mkpath(dir.filePath(QStringLiteral("data")))) {
        undo();
        return fail(QStringLiteral("cannot create the folder %1/data").arg(target));
    }
    for (const Copy& move : moves) {
        std::error_code ec;
        // An update has to replace files of the same name: std::filesystem::rename does so, where
        // QFile::rename refuses. The overload with an error code reports failure without throwing.
        std::filesystem::rename(QFile::encodeName(move.from).toStdString(),
                                QFile::encodeName(move.to).toStdString(), ec);
        if (ec) {
            QDir(staging).removeRecursively();
            return fail(QStringLiteral("cannot move %1 into place: %2")
                            .arg(move.to, QString::fromStdString(ec.message())));
        }
    }
    // Every staged file has been moved by now, so only empty folders are removed.
    QDir(staging).removeRecursively();

    CourseLibrary::Row row;
    row.lid = c.lid;
    row.cid = c.cid;
    row.digest = c.digest;
    row.path = target;
    row.info = QString::fromUtf8(QJsonDocument(c.info).toJson(QJsonDocument::Compact));
    row.data = QString::fromUtf8(QJsonDocument(c.data).toJson(QJsonDocument::Compact));
    row.sync = c.sync;
    // A course new to the library gets 0 as its opening time.
    row.last = update ? existing.last : 0;
    // The user object is looked up by enrolment alone, so one stored with another course of the
    // same enrolment also wins over the package's.
    QJsonObject user = CourseLibrary::User(c.lid);
    if (user.isEmpty()) user = c.user;
    // The row is written after the files are in place, so a newly stored course does not point at
    // files still to come.
    if (!CourseLibrary::Store(row, user)) {
        if (!created.isEmpty()) QDir(created).removeRecursively();
        return fail(QStringLiteral("the database did not take the course"));
    }
    if (error) error->clear();
    if (updated) *updated = update;
    return true;
}

QString CoursePackage::FolderOf(const QString& path) {
    const QFileInfo info(path);
    // The isFile test matters: a folder that happens to be named course.json is itself returned as
    // the path.
    if (info.isFile() && info.fileName() == QLatin1String(kCourseFile)) return info.absolutePath();
    return path;
}
