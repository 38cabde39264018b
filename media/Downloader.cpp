#include "media/Downloader.h"

#include "BuildProfile.h"
#include "media/CacheName.h"
#include "media/EX.h"
#include "media/Errors.h"
#include "media/StartTrace.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QUrl>

namespace {
constexpr int kServers = 10; // host indexes 0..9 in a mask
constexpr int kMaxTimeoutMs = 20000;
constexpr int kMaxWaitSteps = 9; // the wait grows for nine double passes, then stays
constexpr int kNoticeAfter = 10; // tenths of a second of wait beyond which users are told
constexpr unsigned long kWaitStepMs = 100;

int HttpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A gateway that got no answer, a server over its load, a gateway that waited too long:
// HTTP's own passing failures, which a later request (or another host) gets past.
bool Passing(int status) {
    return status == 502 || status == 503 || status == 504;
}

// An HTTP date in any of the three forms HTTP allows: "Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994". Invalid when none fits.
QDateTime HttpDate(const QByteArray& value) {
    const QString text = QString::fromLatin1(value).simplified();
    const QLocale c = QLocale::c();
    for (const char* format : {"ddd, dd MMM yyyy hh:mm:ss 'GMT'", "dddd, dd-MMM-yy hh:mm:ss 'GMT'",
                               "ddd MMM d hh:mm:ss yyyy"}) {
        QDateTime t = c.toDateTime(text, QLatin1String(format));
        if (!t.isValid()) continue;
        t.setTimeSpec(Qt::UTC);
        // A two-digit year never lies more than 50 years ahead.
        if (t.date().year() < 1970) t = t.addYears(100);
        return t;
    }
    return QDateTime();
}
} // namespace

Downloader::Downloader(QObject* parent) : QObject(parent), retry_(this), stall_(this) {
    retry_.setSingleShot(true);
    retry_.setTimerType(Qt::PreciseTimer);
    connect(&retry_, &QTimer::timeout, this, &Downloader::Request);
    stall_.setSingleShot(true);
    stall_.setTimerType(Qt::PreciseTimer);
    connect(&stall_, &QTimer::timeout, this, [this] {
        if (reply_) reply_->abort();
    });
}

Downloader::~Downloader() {
    done_ = true;
    Close();
}

void Downloader::Close() {
    retry_.stop();
    stall_.stop();
    delete client_;
    client_ = nullptr;
    reply_ = nullptr;
}

QString Downloader::Base(const QByteArray& lid, const QByteArray& digest, const QByteArray& cid) {
    return QLatin1Char('.') + QLatin1String(Profile::DownloadDomain) + QLatin1Char('/') +
           QString::fromLatin1(lid.toHex()) + QLatin1Char('/') +
           QString::fromLatin1(digest.toHex()) + QLatin1Char('/') +
           QString::fromLatin1(cid.toHex()) + QLatin1Char('/');
}

int Downloader::ServerNumber(const QVector<int>& hosts, int attempt) {
    const int k = hosts.size();
    return 2 * hosts[attempt % k] + (attempt / k) % 2;
}

int Downloader::TransferTimeout(int attempt, int hosts) {
    return int(qMin<qint64>(1000 * (qint64(attempt) / (2 * hosts) + 1), kMaxTimeoutMs));
}

int Downloader::RetryWait(int attempts, int hosts) {
    return 2 + 2 * qMin(attempts / (2 * hosts), kMaxWaitSteps);
}

int Downloader::RetryAfter(const QByteArray& value, const QByteArray& date, const QDateTime& now) {
    const QByteArray v = value.trimmed();
    if (v.isEmpty()) return -1;
    qint64 seconds = -1;
    bool digits = v.size() <= 10;
    for (const char c : v)
        digits = digits && c >= '0' && c <= '9';
    if (digits) {
        seconds = v.toLongLong();
    } else {
        const QDateTime at = HttpDate(v);
        if (!at.isValid()) return -1;
        // The server's clock against its own: ours may be off.
        const QDateTime sent = HttpDate(date);
        seconds = qMax<qint64>(0, (sent.isValid() ? sent : now).secsTo(at));
    }
    return seconds <= kLongestHold ? int(seconds) : -1;
}

void Downloader::SetBase(const QString& base) {
    QMutexLocker locker(&lock_);
    base_ = base;
}

QVector<int> Downloader::Hosts() const {
    QMutexLocker locker(&lock_);
    return hosts_;
}

QString Downloader::StatusText() const {
    QMutexLocker locker(&statusLock_);
    return statusText_;
}

void Downloader::SetStatusText(const QString& text) {
    QMutexLocker locker(&statusLock_);
    statusText_ = text;
}

qint64 Downloader::ExpectedTotal() const {
    const int header = CacheName::HeaderLength(variantOnDisk_);
    return size_ + (header > 0 ? header : CacheName::kShortestHeader);
}

bool Downloader::Start(QFile& file, const QString& name, qint64 size, int hostMask) {
    error_ = 0;
    attempt_ = 0;
    heldUntil_.clear();
    done_ = false;
    headerReady_ = false;
    SetStatusText(QString());
    file_ = &file;
    size_ = size;

    qint64 n;
    char first = 0;
    {
        QMutexLocker locker(&fileLock_);
        n = file.size();
        if (n > 0 && !(file.seek(0) && file.getChar(&first))) n = 0;
    }
    variantOnDisk_ = n > 0 ? int(static_cast<signed char>(first)) : -1;
    variant_ = n > 0 ? variantOnDisk_ : CacheName::kNewestVariant;
    if (variant_ > CacheName::kNewestVariant) Fail(Err::kNeedsNewerApp);

    present_ = n;
    const int header = CacheName::HeaderLength(variant_);
    if (n >= size + header) {
        headerReady_ = true;
        return true;
    }

    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    const qint64 missing = size + header - n;
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < missing) {
        const qint64 shortfall = missing - volume.bytesAvailable();
        Fail(Err::kFileSpace, int(shortfall / 1048576), volume.rootPath() + QChar(0x200E));
    }

    QVector<int> hosts;
    const int mask = hostMask < 1 ? 1 : hostMask;
    for (int i = 0; i < kServers; ++i)
        if (mask & (1 << i)) hosts.append(i);
    for (int j = hosts.size() - 1; j >= 1; --j)
        hosts.swapItemsAt(j, int(QRandomGenerator::global()->bounded(j + 1)));
    {
        QMutexLocker locker(&lock_);
        hosts_ = hosts;
        urlPath_ = base_ + name + QStringLiteral(".velq");
    }
    // Decided before the request is posted: from then on the fields above are the
    // fetcher thread's (a changed file on the server resets the variant).
    const bool headerOnDisk =
        variant_ == CacheName::kNewestVariant && n > CacheName::kHeaderProbe - 1;
    if (headerOnDisk) headerReady_ = true;
    // The request is posted only now: the event queue hands everything set above over to
    // the fetcher's thread.
    active_ = true;
    QMetaObject::invokeMethod(this, "Request", Qt::QueuedConnection);
    return headerOnDisk;
}

void Downloader::WaitFor(qint64 bytes, unsigned long ms) {
    QMutexLocker locker(&wakeLock_);
    wanted_ = bytes;
    // Set before this looks: a write that comes after the look sees what is wanted.
    if (present_ < bytes && error_ == 0) written_.wait(&wakeLock_, ms);
    wanted_ = std::numeric_limits<qint64>::max();
}

void Downloader::Wake(bool always) {
    if (!always && present_ < wanted_) return;
    // Under the lock: a reader between its look and its wait is not missed.
    QMutexLocker locker(&wakeLock_);
    written_.wakeAll();
}

void Downloader::Finish() {
    done_ = true;
    QMetaObject::invokeMethod(this, "Abort", Qt::QueuedConnection);
}

void Downloader::Abort() {
    if (reply_) reply_->abort();
    // Waiting to retry: nothing runs that would clear the flag.
    if (retry_.isActive()) {
        retry_.stop();
        active_ = false;
    }
}

void Downloader::Request() {
    QVector<int> hosts = Hosts();
    if (hosts.isEmpty() && error_ == 0) error_ = 580;
    if (done_ || error_ != 0) {
        active_ = false;
        return;
    }
    // Default settings: redirects are not followed, a 3xx answer drops the host instead.
    if (!client_) {
        client_ = new QNetworkAccessManager;
        StartTrace::Note("http client made");
    }
    active_ = true;
    const int a = attempt_++;
    const int k = hosts.size();
    const int position = Turn(hosts, a);
    // ServerNumber(hosts, a), unless the host whose turn it was passed it on.
    const int server = 2 * hosts[position] + (a / k) % 2;
    const QUrl url(QStringLiteral("http://dl%1").arg(server) + urlPath_ +
                   QStringLiteral("?bytes=%1&r=%2&f=%3&v=%4")
                       .arg(present_.load())
                       .arg(a)
                       .arg(variant_)
                       .arg(Profile::VersionCode));
    QNetworkReply* reply = client_->get(QNetworkRequest(url));
    StartTrace::Note("request sent");
    reply_ = reply;
    // Our own timer rather than the request's transfer timeout, which is a coarse one.
    stall_.start(TransferTimeout(a, k));
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Data(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, position, k] {
        Finished(reply, url, position, k);
        Wake(true); // an error or the end: a waiting reader looks again at once
    });
}

void Downloader::Data(QNetworkReply* reply) {
    if (done_) {
        reply->abort();
        return;
    }
    if (reply->error() != QNetworkReply::NoError || HttpStatus(reply) >= 300) {
        reply->readAll(); // the body of a refusal is not part of the file
        return;
    }
    SetStatusText(QString());
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty()) return;
    if (reply == reply_) stall_.start(); // data came: the timeout starts over
    bool written;
    {
        QMutexLocker locker(&fileLock_);
        const qint64 at = present_;
        // Flushed at once: the download queue and later plays open the file by name.
        written = file_->seek(at) && file_->write(bytes) == bytes.size() && file_->flush();
        if (written) {
            if (at == 0) variantOnDisk_ = int(static_cast<signed char>(bytes[0]));
            present_ = at + bytes.size();
        }
    }
    StartTrace::Note("first bytes", present_);
    if (!written) {
        done_ = true;
        error_ = 13;
        reply->abort();
        return;
    }
    // The Decoder reads the header block as soon as this is set: a slow server may hand
    // over the first bytes in pieces smaller than the block.
    if (present_ >= qMin<qint64>(CacheName::kShortestHeader, ExpectedTotal())) headerReady_ = true;
    Wake(false);
    Q_EMIT Written(present_);
}

void Downloader::Finished(QNetworkReply* reply, const QUrl& url, int position, int hosts) {
    if (!done_ && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        Data(reply);
    const QNetworkReply::NetworkError failure = reply->error();
    const int status = HttpStatus(reply);
    reply->deleteLater();
    if (reply_ == reply) {
        reply_ = nullptr;
        stall_.stop();
    }

    if (done_) {
        active_ = false;
        return;
    }
    if (failure == QNetworkReply::NoError && status < 300) {
        // A server that closes a transfer early without saying how long it is looks like a
        // success here; only a whole file ends the item's fetching.
        if (present_ >= ExpectedTotal()) {
            active_ = false;
            return;
        }
    } else if (status >= 300 && status <= 399) {
        {
            QMutexLocker locker(&lock_);
            if (position < hosts_.size()) hosts_.removeAt(position);
        }
        QMetaObject::invokeMethod(this, "Request", Qt::QueuedConnection);
        return;
    } else if (status == 500) {
        // The server's file changed: what is on disk belongs to the old one.
        variant_ = CacheName::kNewestVariant;
        bool emptied;
        {
            QMutexLocker locker(&fileLock_);
            emptied = file_->resize(0);
            if (emptied) {
                present_ = 0;
                variantOnDisk_ = -1;
            }
        }
        if (emptied) {
            QMetaObject::invokeMethod(this, "Request", Qt::QueuedConnection);
        } else {
            error_ = 13;
            active_ = false;
        }
        return;
    } else if (status > 500 && !Passing(status)) {
        error_ = status;
        active_ = false;
        return;
    }
    RetryLater(reply, url, position, hosts);
}

int Downloader::Turn(const QVector<int>& hosts, int attempt) const {
    const int k = hosts.size();
    int soonest = attempt % k;
    qint64 soonestLeft = -1;
    for (int i = 0; i < k; ++i) {
        const int position = (attempt + i) % k;
        const auto held = heldUntil_.constFind(hosts[position]);
        const qint64 left = held == heldUntil_.constEnd() ? 0 : held->remainingTime();
        if (left == 0) return position;
        if (soonestLeft < 0 || left < soonestLeft) {
            soonest = position;
            soonestLeft = left;
        }
    }
    return soonest;
}

void Downloader::RetryLater(QNetworkReply* reply, const QUrl& url, int position, int hosts) {
    const QVector<int> list = Hosts();
    // The server asked not to be asked again for a while: that host waits, and gives its
    // turns to the others meanwhile.
    const int hold = RetryAfter(reply->rawHeader("Retry-After"), reply->rawHeader("Date"),
                                QDateTime::currentDateTimeUtc());
    if (hold > 0 && position < list.size())
        heldUntil_.insert(list[position], QDeadlineTimer(hold * 1000LL, Qt::PreciseTimer));
    qint64 wait = RetryWait(attempt_, hosts) * qint64(kWaitStepMs);
    if (!list.isEmpty()) {
        // Every host held: the next request goes when the first of them may be asked.
        const auto held = heldUntil_.constFind(list[Turn(list, attempt_)]);
        if (held != heldUntil_.constEnd()) wait = qMax(wait, held->remainingTime());
    }
    if (wait > kNoticeAfter * qint64(kWaitStepMs))
        SetStatusText(
            tr("Error %1 while downloading from %2").arg(int(reply->error())).arg(url.toString()));
    retry_.start(int(wait));
}
