#pragma once
#include "media/MediaFetcher.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWaitCondition>
#include <atomic>
#include <limits>

class QDateTime;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// Fetches the rest of a playing item's cache file from the numbered download servers
// and appends it to the file the Decoder reads. Resumes where the file ends, spreads its
// attempts over the servers that hold the file, backs off on failures and starts over
// when a server says the file changed.
//
// A worker object: its owner moves it to a thread with an event loop (the fetcher's
// thread), where its HTTP client lives and its requests and retry waits run; it reports by
// the Written signal and by the state the byte source polls. Start and the state getters
// are called from the Decoder's thread; SetBase from the interface thread.
class Downloader final : public QObject, public MediaFetcher {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Downloader)

public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // The path of a course's files under every download host: ".<download domain>/"
    // then the enrolment, access digest and course identifiers in hex, each with "/".
    static QString Base(const QByteArray& lid, const QByteArray& digest, const QByteArray& cid);
    // Server number of attempt a over the shuffled host indexes: each host i has the two
    // numbers 2i and 2i + 1, used on alternate passes over the list.
    static int ServerNumber(const QVector<int>& hosts, int attempt);
    // Milliseconds without data after which attempt a over k hosts is given up.
    static int TransferTimeout(int attempt, int hosts);
    // Tenths of a second to wait after a failed request, once `attempts` were made.
    static int RetryWait(int attempts, int hosts);
    // Seconds a server's "Retry-After" asks for: delta seconds, or an HTTP date taken
    // against the server's own "Date" (else now). -1 when the value is neither, or when it
    // asks for more than kLongestHold: the growing wait then stands alone.
    static int RetryAfter(const QByteArray& value, const QByteArray& date, const QDateTime& now);
    // The longest hold a server may put on itself, in seconds.
    static constexpr int kLongestHold = 60;

    // MediaFetcher, called from the Decoder's thread.
    bool Start(QFile& file, const QString& name, qint64 size, int hostMask) override;
    bool HeaderReady() const override { return headerReady_; }
    bool Active() const override { return active_; }
    void Finish() override;
    void SetBase(const QString& base) override;
    qint64 Present() const override { return present_; }
    int Error() const override { return error_; }
    QString StatusText() const override;
    QMutex& FileLock() override { return fileLock_; }
    void WaitFor(qint64 bytes, unsigned long ms) override;

    // The host indexes of the current item in the order they are tried.
    QVector<int> Hosts() const;
    // On the fetcher's thread as it ends: the HTTP client and its replies belong to it.
    void Close();

Q_SIGNALS:
    // Bytes were appended to the cache file, which now holds present bytes. Emitted on the
    // fetcher's thread.
    void Written(qint64 present);

private:
    Q_INVOKABLE void Request();
    Q_INVOKABLE void Abort();
    void Data(QNetworkReply* reply);
    void Finished(QNetworkReply* reply, const QUrl& url, int position, int hosts);
    // The position in hosts of the host that attempt goes to: attempt mod k, or when that
    // host asked not to be asked yet, the next one in the list that did not; when all did,
    // the one free soonest.
    int Turn(const QVector<int>& hosts, int attempt) const;
    // Waits before the next request after a passing failure of reply: the growing wait,
    // or longer while every host asked not to be asked yet.
    void RetryLater(QNetworkReply* reply, const QUrl& url, int position, int hosts);
    void SetStatusText(const QString& text);
    // Wakes a WaitFor whose bytes are on disk, or every one when the fetching ended.
    void Wake(bool always);
    // Bytes the whole file holds, by the header block of the variant on disk.
    qint64 ExpectedTotal() const;

    // --- read by the Decoder's thread, written by the fetcher's thread (and by Start
    // before the first request is posted).
    std::atomic<bool> active_{false};
    std::atomic<bool> done_{true};
    std::atomic<bool> headerReady_{false};
    std::atomic<int> error_{0};
    std::atomic<qint64> present_{0};

    // --- guarded by statusLock_.
    mutable QMutex statusLock_;
    QString statusText_;

    // --- guarded by lock_: the hosts are set by Start and shortened by the fetcher's
    // thread; the base is set by the interface thread between courses.
    mutable QMutex lock_;
    QVector<int> hosts_;
    QString base_;

    // Guards every positioned read or write of the cache file (the Decoder reads it too).
    QMutex fileLock_;

    // --- a waiting reader: the bytes it waits for (none: the largest value), and its wake.
    std::atomic<qint64> wanted_{std::numeric_limits<qint64>::max()};
    QMutex wakeLock_;
    QWaitCondition written_;

    // --- set by Start on the Decoder's thread while no request runs, then used only by the
    // fetcher's thread (the posted request orders the two).
    QFile* file_ = nullptr;
    QString urlPath_;
    qint64 size_ = 0;
    int variant_ = 3;
    // The first byte of the file on disk, -1 while it is empty.
    int variantOnDisk_ = -1;
    int attempt_ = 0;
    // Host index -> when it may be asked again, as its "Retry-After" said. Per item.
    QHash<int, QDeadlineTimer> heldUntil_;

    // --- fetcher's thread only.
    QNetworkAccessManager* client_ = nullptr; // made at the first request
    QNetworkReply* reply_ = nullptr;
    // Precise: a coarse timer may end a wait up to 5% early.
    QTimer retry_; // the wait after a failed request
    QTimer stall_; // gives up a transfer that brought no data for its timeout
};
