/*
 * Talks to the course server over HTTP and brings the answers into the database and the course's
 * image folder. Posts begin with the bytes from Head, and each reply is handled later in a lambda
 * tied to this object, so nothing runs once the object is gone. Images and Captions both fetch
 * through Image, where pictures_ joins callers that want the same file. Report and SendReports
 * both post through Send, where sent_ holds the reports already tried in this run.
 */
#include "session/CourseServer.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "library/CourseLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>
#include <QtEndian>

namespace {
// The API address with a path put before its query ("?" -> path + "?").
QUrl Derived(const QString& path) {
    const QString& api = Addresses::Api();
    const int q = api.indexOf(QLatin1Char('?'));
    return QUrl(api.left(q) + path + api.mid(q), QUrl::StrictMode);
}

QNetworkRequest Request(const QUrl& url) {
    QNetworkRequest request(url);
    // A redirect is never followed: only the API host's own 2xx answer counts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkRequest Post() {
    QNetworkRequest request = Request(QUrl(Addresses::Api(), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    return request;
}

// Gives 0 when no HTTP answer came, since the attribute is then invalid; callers can tell that
// from a server's refusal.
int Status(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Qt reports a 3xx reply as finished without error, so the status decides as well.
bool Succeeded(QNetworkReply* reply) {
    const int status = Status(reply);
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

// A stamp only when the value is an integer that fits 64 bits.
bool Stamp(const QJsonValue& value, qint64* stamp) {
    const QVariant v = value.toVariant();
    if (v.type() == QVariant::LongLong || v.type() == QVariant::Int) {
        *stamp = v.toLongLong();
        return true;
    }
    // A JSON number may arrive as a double: 12.0 is taken as 12, while 12.5 is refused. Text and
    // null are refused too.
    if (v.type() != QVariant::Double) return false;
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < -9.2e18 || d > 9.2e18) return false;
    *stamp = qint64(d);
    return true;
}

// The user object the server sent, with every exam passed here that the server does
// not know of yet kept: a pass still waiting in the report queue must survive a refresh.
QJsonObject MergeUser(const QJsonObject& stored, QJsonObject server) {
    // Ids are compared without case but kept as spelled: "A1" from the server and "a1", "B2"
    // stored here give "A1", "B2". Everything but the exams is the server's alone.
    QJsonArray exams = server.value(QStringLiteral("exams")).toArray();
    QSet<QString> known;
    for (const QJsonValue& e : exams)
        known.insert(e.toString().toLower());
    for (const QJsonValue& e : stored.value(QStringLiteral("exams")).toArray()) {
        const QString id = e.toString();
        if (id.isEmpty() || known.contains(id.toLower())) continue;
        known.insert(id.toLower());
        exams.append(id);
    }
    server.insert(QStringLiteral("exams"), exams);
    return server;
}

// Two single bytes, then both ids with no separator or length between them, so the order of the
// arguments is the wire format.
QByteArray Head(int type, const QByteArray& first, const QByteArray& second) {
    QByteArray body;
    body.append(char(type));
    body.append(char(1));
    body.append(first);
    body.append(second);
    return body;
}
} // namespace

CourseServer::CourseServer(QNetworkAccessManager* net, QObject* parent)
    : QObject(parent), net_(net) {}

void CourseServer::Refresh(const QByteArray& lid, const QByteArray& cid, qint64 sync,
                           const QJsonObject& storedInfo, const QJsonArray& storedData,
                           const std::function<void(const Refreshed&)>& done) {
    QByteArray body = Head(11, lid, cid);
    char stamp[8];
    // Big-endian whatever the machine: a sync of 1 is sent as seven zero bytes and then a one.
    qToBigEndian<qint64>(sync, stamp);
    body.append(stamp, 8);
    QNetworkReply* reply = net_->post(Post(), body);
    // The lambda copies the arguments, because the reply finishes after Refresh has returned and
    // the caller's references may be gone.
    connect(reply, &QNetworkReply::finished, this, [=] {
        reply->deleteLater();
        Refreshed result;
        result.info = storedInfo;
        result.data = storedData;
        const int status = Status(reply);
        // Tested before Succeeded, so that the caller gets the server's code for a redirect or an
        // HTTP error, which it can pass to Refused.
        if (status >= 300) {
            result.status = status;
            done(result);
            return;
        }
        // The status stays at its default here, even if a cut reply had begun with 200, so it does
        // not look like an answer. The stored course goes back unchanged.
        if (!Succeeded(reply)) { // no connection, time-out, TLS, a cut reply
            done(result);
            return;
        }
        result.status = status;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QJsonValue crs = answer.value(QStringLiteral("crs"));
        const QJsonValue info = crs.toObject().value(QStringLiteral("info"));
        const QJsonValue data = crs.toObject().value(QStringLiteral("data"));
        qint64 newSync = 0;
        // A half course would store {} or [] under an advanced stamp, and the server
        // might never send the course again: it counts as no course.
        if (crs.isObject() && info.isObject() && data.isArray() &&
            Stamp(answer.value(QStringLiteral("sync")), &newSync)) {
            QSqlQuery q;
            q.prepare(QStringLiteral(
                "UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"));
            q.addBindValue(
                QString::fromUtf8(QJsonDocument(info.toObject()).toJson(QJsonDocument::Compact)));
            q.addBindValue(
                QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact)));
            q.addBindValue(newSync);
            q.addBindValue(lid);
            q.addBindValue(cid);
            // The caller gets the new course even when the write fails; this flag tells the two
            // cases apart.
            result.stored = q.exec();
            result.info = info.toObject();
            result.data = data.toArray();
        }
        // The user and the digest are taken on their own, so an answer without a course still
        // updates them.
        const QJsonValue user = answer.value(QStringLiteral("user"));
        if (user.isObject())
            CourseLibrary::SetUser(lid, MergeUser(CourseLibrary::User(lid), user.toObject()));
        const QString digest = answer.value(QStringLiteral("digest")).toString();
        const QByteArray raw = QByteArray::fromHex(digest.toLatin1());
        // fromHex skips characters that are not hex digits: 31 digits and a "g" still give 16
        // bytes. Turning the bytes back into text shows the difference.
        if (digest.size() == 32 && raw.size() == 16 && raw.toHex() == digest.toLower().toLatin1())
            result.digest = raw;
        // Called last, so the caller finds the course row and the merged user already written.
        done(result);
    });
}

bool CourseServer::Refused(int status) {
    // True for an answer that repeating is unlikely to change, such as 301 or 404. It is false for
    // 429 and for 500 to 599, which may pass, and for 0, when no answer came.
    if (status < 300) return false;
    return status != 429 && (status < 500 || status > 599);
}

void CourseServer::CheckVersion(const std::function<void(int type)>& done) {
    QNetworkReply* reply = net_->get(Request(Derived(QStringLiteral("player/"))));
    connect(reply, &QNetworkReply::finished, this, [=] {
        reply->deleteLater();
        int type = 0;
        if (Succeeded(reply)) {
            // The body is "oldest-newest". If this program's code were 20, "10-20" would give 0,
            // "10-25" would give 1 and "22-25" would give 550. A failed request or a body of
            // another shape gives 0, the same as being up to date.
            const QList<QByteArray> parts = reply->readAll().trimmed().split('-');
            if (parts.size() == 2) {
                const int oldest = parts.at(0).trimmed().toInt();
                const int newest = parts.at(1).trimmed().toInt();
                if (newest > Profile::VersionCode) type = oldest > Profile::VersionCode ? 550 : 1;
            }
        }
        done(type);
    });
}

bool CourseServer::SafeName(const QString& imageFolder, const QString& name) {
    // Refuses anything that could be more than a plain file name. The test for two dots is broad:
    // "a..b.png" fails as well. The colon rules out drive letters.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")) || name == QStringLiteral(".") ||
        name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    const QString folder = QDir::cleanPath(QDir(imageFolder).absolutePath());
    // A second check on the finished path: its parent must be the image folder itself. An existing
    // link of that name is refused, because it could lead elsewhere.
    const QFileInfo target(QDir::cleanPath(folder + QLatin1Char('/') + name));
    return target.absolutePath() == folder && !target.isSymLink();
}

void CourseServer::Image(const QString& imageFolder, const QString& name,
                         const std::function<void()>& done) {
    // Runs on every way out, failures included, and carries no result; a caller that needs the
    // file must look for it.
    auto finish = [done] {
        if (done) done();
    };
    // A name from the server never reaches outside the course's image folder.
    if (!SafeName(imageFolder, name)) {
        finish();
        return;
    }
    const QString path =
        QDir::cleanPath(QDir(imageFolder).absolutePath()) + QLatin1Char('/') + name;
    // A stored file is never fetched again, and the callback then runs before Image returns.
    if (QFileInfo::exists(path)) {
        finish();
        return;
    }
    // One request per picture: a second ask while it is on the way waits for the first.
    auto waiting = pictures_.find(path);
    if (waiting != pictures_.end()) {
        waiting->append(finish);
        return;
    }
    pictures_.insert(path, {finish});
    // Encoded so that the name stays one part of the path: "a b#1.png" becomes "a%20b%231.png",
    // and a question mark can't start the query early.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    QNetworkReply* reply = net_->get(Request(Derived(QStringLiteral("img/") + encoded)));
    connect(reply, &QNetworkReply::finished, this, [=] {
        reply->deleteLater();
        if (Succeeded(reply)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Renamed into place only once the whole body is written: a cut transfer
            // never leaves a picture that "exists" and so is never fetched again.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(reply->readAll());
                file.commit();
            }
        }
        // The entry is removed before the callbacks run, so one that asks for the same picture
        // again starts a new request instead of joining a finished one.
        const QList<std::function<void()>> callbacks = pictures_.take(path);
        for (const auto& callback : callbacks)
            callback();
    });
}

void CourseServer::Images(const QString& imageFolder, const QJsonArray& data) {
    for (const QJsonValue& value : data) {
        const QJsonObject item = value.toObject();
        // Items nest, so the walk goes down first. A value that is not text becomes an empty name,
        // which Image turns away.
        if (item.contains(QStringLiteral("items")))
            Images(imageFolder, item.value(QStringLiteral("items")).toArray());
        if (item.contains(QStringLiteral("img")))
            Image(imageFolder, item.value(QStringLiteral("img")).toString(), nullptr);
        if (item.contains(QStringLiteral("imgs")))
            for (const QJsonValue& img : item.value(QStringLiteral("imgs")).toArray())
                Image(imageFolder, img.toString(), nullptr);
    }
}

void CourseServer::Captions(const QString& imageFolder, const Outline& outline,
                            const std::function<void(int item, const QString& lang)>& ready) {
    const QString folder = QDir::cleanPath(QDir(imageFolder).absolutePath());
    for (int i = 0; i < outline.items.size(); ++i) {
        for (const CaptionRef& ref : outline.items[i].caps) {
            const QString path = folder + QLatin1Char('/') + ref.name;
            // Files already stored are passed over without a call to ready, which thus tells of
            // new arrivals only.
            if (!SafeName(imageFolder, ref.name) || QFileInfo::exists(path)) continue;
            // Copied, since ref points into the outline, which may be gone when the download ends.
            const QString lang = ref.lang;
            Image(imageFolder, ref.name, [ready, path, i, lang] {
                // Image calls back after a failed download too, so the file itself is the proof.
                // Two items that share a file each get their own call.
                if (ready && QFileInfo::exists(path)) ready(i, lang);
            });
        }
    }
}

void CourseServer::Report(const QByteArray& lid, const QByteArray& cid, int code,
                          const QByteArray& payload, bool queueOnly) {
    // The type byte counts down from the code: code 9 is sent as 100.
    const QByteArray body = Head(109 - code, lid, cid) + payload;
    // Stored before anything is sent: the row is the report until the server took it.
    QSqlQuery q;
    q.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
    q.addBindValue(body);
    // If the insert fails the id is 0: the report is still posted once, but there is no row to try
    // again from.
    const qint64 id = q.exec() ? q.lastInsertId().toLongLong() : 0;
    if (queueOnly) return;
    Send(id, body);
}

void CourseServer::SendReports() {
    QSqlQuery q;
    if (!q.exec(QStringLiteral("SELECT * FROM uploads"))) return;
    // Columns are found by name, because SELECT * promises no order that this code could rely on.
    const int idColumn = q.record().indexOf(QStringLiteral("id"));
    const int bodyColumn = q.record().indexOf(QStringLiteral("body"));
    QList<QPair<qint64, QByteArray>> rows;
    while (q.next())
        rows.append({q.value(idColumn).toLongLong(), q.value(bodyColumn).toByteArray()});
    for (const auto& row : rows)
        Send(row.first, row.second);
}

void CourseServer::Send(qint64 id, const QByteArray& body) {
    if (id != 0) {
        // Never the same report twice in one run; what fails waits for the next start.
        if (sent_.contains(id)) return;
        // Marked before the post, not after the reply, so a SendReports call made while it is
        // under way does not send it again.
        sent_.insert(id);
    }
    QNetworkReply* reply = net_->post(Post(), body);
    connect(reply, &QNetworkReply::finished, this, [=] {
        reply->deleteLater();
        // Without a 2xx answer the row stays in the table.
        if (!Succeeded(reply) || id == 0) return;
        QSqlQuery q;
        q.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
        q.addBindValue(id);
        q.exec();
    });
}

void CourseServer::ExamWait(const QByteArray& lid, const QByteArray& exam,
                            const std::function<void(int error, int seconds)>& done) {
    QNetworkReply* reply = net_->post(Post(), Head(50, lid, exam));
    connect(reply, &QNetworkReply::finished, this, [=] {
        reply->deleteLater();
        // Zero is the one value that lets the exam start; otherwise the caller gets Qt's error
        // number.
        int error = int(reply->error());
        // A redirect is not the server's consent to start.
        if (error == 0 && !Succeeded(reply)) error = int(QNetworkReply::UnknownContentError);
        bool ok = false;
        int seconds = reply->rawHeader("x-wait").trimmed().toInt(&ok);
        // A missing, negative or unreadable header counts as no wait: "90" gives 90, "-5" and
        // "soon" give 0. It is read on error replies as well, where the server may say how long to
        // wait.
        if (!ok || seconds < 0) seconds = 0;
        done(error, seconds);
    });
}
