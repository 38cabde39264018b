#include "downloads/SDownloader.h"

#include "BuildProfile.h"
#include "media/CacheFiles.h"
#include "media/CacheName.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

namespace {
constexpr unsigned long kStepMs = 100;

int HttpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
} // namespace

SDownloader::SDownloader(QObject* parent) : QObject(parent) {}

SDownloader::~SDownloader() {
    delete client_;
}

QString SDownloader::RequestUrl(const QString& path, int attempt, int server, int variant,
                                qint64 position) {
    return QStringLiteral("http%1://dl%2")
               .arg(attempt % 2 ? QStringLiteral("s") : QString())
               .arg(server) +
           path +
           QStringLiteral("?r=%1&f=%2&v=%3&bytes=%4")
               .arg(attempt)
               .arg(variant)
               .arg(Profile::VersionCode)
               .arg(position);
}

void SDownloader::Init() {
    if (!client_) client_ = new QNetworkAccessManager(this);
}

void SDownloader::Close() {
    delete client_;
    client_ = nullptr;
    reply_ = nullptr;
    QThread* own = thread();
    moveToThread(QCoreApplication::instance()->thread());
    own->quit();
}

double SDownloader::Progress() const {
    return total_ > 0 ? double(file_.size()) / double(total_) : 0;
}

bool SDownloader::Wait(int steps) {
    for (int i = 0; i < steps && active_; ++i)
        QThread::msleep(kStepMs);
    return active_;
}

void SDownloader::Start(qint64 serial, const QString& path, const QString& file, qint64 size) {
    Init();
    serial_ = serial;
    path_ = path;
    error_ = kStopped;
    redirects_ = 0;
    total_ = 0;
    size_ = size;
    // The streaming fetcher of a playing item may hold the file: wait for it rather than
    // write beside it. Pausing the queue ends the wait.
    while (!CacheFiles::Claim(file, this)) {
        if (!active_) {
            file_.setFileName(QString());
            End(kStopped, 0);
            return;
        }
        CacheFiles::WaitFree(file, int(kStepMs));
    }
    file_.setFileName(file);
    // Unbuffered: every chunk reaches the file at once, where the player reads it by name.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        End(kOpen, file_.error());
        return;
    }
    const qint64 n = file_.size();
    int variant = CacheName::kNewestVariant;
    if (n > 0) {
        char first = 0;
        if (!(file_.seek(0) && file_.getChar(&first))) {
            End(kOpen, file_.error());
            return;
        }
        variant = int(static_cast<signed char>(first));
    }
    const int header = CacheName::HeaderLength(variant);
    if (header < 0) {
        // No header length for it: neither fetched nor emptied, the row just fails.
        End(kVariant, 0);
        return;
    }
    total_ = header + size;
    if (n >= total_) {
        End(kStopped, 0);
        return;
    }
    if (!file_.seek(n)) {
        End(kOpen, file_.error());
        return;
    }
    const QStorageInfo volume(QFileInfo(file).absolutePath());
    if (volume.isValid() && volume.bytesAvailable() >= 0 &&
        volume.bytesAvailable() - (total_ - n) < 0) {
        End(kSpace, 0);
        return;
    }
    Q_EMIT Status(serial_, Progress(), 0, 0, false);
    Request(variant, 0, 0);
}

void SDownloader::Request(int variant, int server, int attempt) {
    QNetworkRequest request(QUrl(RequestUrl(path_, attempt, server, variant, file_.pos())));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = client_->get(request);
    // Bounded, the reply hands the data over in pieces of about the same size, written
    // through one buffer: unbounded, a fast server's bytes piled up in it and came out in
    // blocks of megabytes, each a fresh allocation, which cost more than the transfer.
    reply->setReadBufferSize(kPiece);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Data(reply); });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, variant, server, attempt] { Finished(reply, variant, server, attempt); });
}

void SDownloader::Data(QNetworkReply* reply) {
    if (!active_ || reply->error() != QNetworkReply::NoError || HttpStatus(reply) >= 300) {
        reply->readAll(); // a refusal's body, or bytes nobody wants any more
        return;
    }
    if (piece_.size() != kPiece) piece_.resize(kPiece);
    bool wrote = false;
    for (;;) {
        const qint64 n = reply->read(piece_.data(), kPiece);
        if (n <= 0) break;
        // The first byte of a file begun from nothing names its header, and with it the
        // size the file must reach: a restart asks for another variant than the one
        // counted, and a server may send another than the one asked for.
        if (file_.pos() == 0) {
            const int header = CacheName::HeaderLength(int(static_cast<signed char>(piece_[0])));
            if (header < 0) {
                error_ = kVariant;
                reply->abort();
                return;
            }
            total_ = header + size_;
        }
        if (file_.write(piece_.constData(), n) != n) {
            error_ = kWrite;
            reply->abort();
            return;
        }
        wrote = true;
    }
    if (!wrote) return;
    const double progress = Progress();
    Q_EMIT Status(serial_, progress, 0, 0, false);
    // A server that sends past the end would only grow the file beyond its size.
    if (progress >= 1) reply->abort();
}

void SDownloader::Finished(QNetworkReply* reply, int variant, int server, int attempt) {
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) Data(reply);
    const int status = HttpStatus(reply);
    reply->deleteLater();
    if (reply_ == reply) reply_ = nullptr;

    if (!active_ || error_ > 0 || Progress() >= 1) {
        End(error_, 0);
        return;
    }
    // By the status first: Qt reports a 3xx reply as finished without an error.
    if (status >= 300 && status <= 399 && ++redirects_ <= kMaxRedirects) {
        // The status names the server to ask next, counting from 0.
        Request(variant, status - 300, 0);
        return;
    }
    if (status == 400) {
        // The server's file is not the one begun on disk. A refusal of a fresh start
        // would only repeat itself.
        if (variant == 0 && file_.pos() == 0) {
            End(400, 0);
            return;
        }
        if (file_.resize(0) && file_.seek(0)) {
            redirects_ = 0;
            total_ = CacheName::HeaderLength(0) + size_;
            Request(0, 0, 0);
        } else {
            End(400, file_.error());
        }
        return;
    }
    if (status > 400) {
        End(status, 0);
        return;
    }
    // A failed transfer, or one that ended cleanly but short (an empty body, a cut one
    // without a length): either way the server is asked again only after the wait, never
    // back to back.
    redirects_ = 0;
    if (Wait(kRetrySteps)) {
        Request(variant, server, attempt + 1);
        return;
    }
    End(error_, 0);
}

void SDownloader::Abort() {
    if (reply_) reply_->abort();
}

void SDownloader::End(int type, int code) {
    const double progress = Progress();
    if (code == 0 && file_.isOpen()) code = file_.error();
    if (file_.isOpen()) file_.close();
    if (!file_.fileName().isEmpty()) CacheFiles::Release(file_.fileName(), this);
    // The claim goes only after the close, and the report after both: a play that gets the
    // claim, or a job the queue starts on this report, finds the file closed.
    Q_EMIT Status(serial_, progress, type, code, true);
}
