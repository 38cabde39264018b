#pragma once
#include <QObject>
#include <memory>

class CourseServer;
class DownloadQueue;
class Decoder;
class MediaFetcher;
class OpenCourse;
class PlaySession;
class QNetworkAccessManager;
class Win;

// The program's objects and their wiring, built in one place: the network client and the
// course server's requests, the engine, the play session, the open course, the download
// queue, and the main window that shows them. On the window's close they shut down in a fixed
// order. Needs the database and the configuration (start-up makes them first). Interface thread.
class Root final : public QObject {
    Q_OBJECT
public:
    Root();
    // With the engine's fetcher given, rather than the streaming one.
    explicit Root(std::unique_ptr<MediaFetcher> fetcher);
    ~Root() override;

    Win& Window() const { return *window_; }
    OpenCourse& Course() const { return *course_; }
    PlaySession& Session() const { return *session_; }
    Decoder& Engine() const { return *decoder_; }
    CourseServer& Server() const { return *server_; }
    DownloadQueue& Queue() const { return *queue_; }

    // Plays a lone cache file (the learner's way to try the player without a course).
    void PlayFile(const QString& path);
    // Adds a course package (its folder, or the folder's course.json) to the library as a
    // drop onto the courses list does, with the same checks and messages. The program's
    // argument goes here (main reads it: tools and tests that build a Root have arguments
    // of their own).
    void OpenPackage(const QString& path);
    // Stops the item (its report only queued), ends the download worker and the engine's
    // thread, and stores the rate and volume. The window's close runs it, then quits.
    void Shutdown();

private:
    std::unique_ptr<QNetworkAccessManager> net_;
    std::unique_ptr<CourseServer> server_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<PlaySession> session_;
    std::unique_ptr<OpenCourse> course_;
    std::unique_ptr<DownloadQueue> queue_;
    std::unique_ptr<Win> window_;
    bool shutDown_ = false;
};
