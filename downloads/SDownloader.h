#pragma once
#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;

// The download queue's worker: fetches one whole cache file at a time from the numbered
// download servers, resuming from the size the file already has, alternating plain HTTP
// and HTTPS between attempts and retrying without limit, 15 s apart, every transfer that
// failed or ended before the file was whole.
//
// A worker object: the queue moves it to its own thread with an event loop, where its HTTP
// client, the replies and the file live. Jobs and aborts arrive as queued calls; every
// report goes back by the queued Status signal, carrying the serial of its job so that the
// queue can drop reports of a job it has moved on from. Sizes and offsets are 64-bit.
class SDownloader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SDownloader)

public:
    // Error types of a job besides the HTTP statuses (400 and above).
    enum Type {
        kStopped = -1, // ended without an error: stopped before the file was whole
        kSpace = 1,    // not enough free space for the missing bytes
        kOpen = 2,     // the file could not be opened or positioned
        kWrite = 3,    // the file took fewer bytes than it was given
        kVariant = 5,  // the file's variant byte is one this program does not read
    };

    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr int kRetrySteps = 150;  // of 100 ms: the wait after a failed attempt
    static constexpr int kMaxRedirects = 10; // 3xx in a row before an attempt counts as failed
    // Bytes a reply holds before it stops reading its socket, and the most one write takes.
    static constexpr int kPiece = 256 * 1024;

    explicit SDownloader(QObject* parent = nullptr);
    ~SDownloader() override;

    // The request for an attempt: odd attempts go over HTTPS. path is the job's URL without
    // scheme, server and query (".<download domain>/<lid>/<digest>/<cid>/<file>").
    static QString RequestUrl(const QString& path, int attempt, int server, int variant,
                              qint64 position);

    // --- interface thread. The queue sets active before it posts a job; Stop clears it,
    // and the job ends at its next check.
    void Activate() { active_ = true; }
    void Stop() { active_ = false; }

public Q_SLOTS:
    // --- worker thread, as queued calls.
    // Creates the HTTP client; posted once right after the thread starts.
    void Init();
    // Runs one job: fetches the file at path until it holds its header block plus size
    // bytes, or the job is stopped or fails.
    void Start(qint64 serial, const QString& path, const QString& file, qint64 size);
    // Aborts the transfer in progress, if any.
    void Abort();
    // Lets go of the HTTP client, hands the object back to the main thread and ends the
    // worker's thread: the last call it runs.
    void Close();

Q_SIGNALS:
    // A report of job serial: bytes on disk / expected total, the error type (0 while the
    // job runs, kStopped or an error type at its end) and the file's error code. last is
    // set on the job's final report, posted after the file was closed and its claim given up.
    void Status(qint64 serial, double progress, int type, int code, bool last);

private:
    void Request(int variant, int server, int attempt);
    void Data(QNetworkReply* reply);
    void Finished(QNetworkReply* reply, int variant, int server, int attempt);
    // Closes the file, gives up its claim and then posts the final report; the worker is
    // idle after it.
    void End(int type, int code);
    // Waits in 100 ms steps while active, for at most steps steps. True when still active.
    bool Wait(int steps);
    double Progress() const;

    // --- atomic: set and cleared by the interface thread, read here between steps.
    std::atomic<bool> active_{false};

    // --- worker thread only.
    QNetworkAccessManager* client_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QFile file_;
    QByteArray piece_;  // the write buffer, kPiece bytes, kept from job to job
    QString path_;      // the job's URL path
    qint64 serial_ = 0; // the job's serial, sent with its reports
    qint64 size_ = 0;   // the payload, without the header block
    qint64 total_ = 0;  // header block + payload: the complete file
    int error_ = kStopped;
    int redirects_ = 0; // 3xx replies in a row
};
