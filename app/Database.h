#pragma once
#include <QString>

// The local SQLite store "vq5.db" in the per-user data folder, on Qt's default
// connection. Opened once at start-up on the main thread; every statement of the
// program runs on that thread.
class Database final {
public:
    // Opens (and on first start creates) "vq5.db", then runs the one-time migration
    // from "vq.db". False when the file cannot be opened.
    static bool Open();

    // Closes the connection, deletes the database (with its WAL files), starts a new
    // instance of the program and asks the application to quit.
    static void ResetDatabase();

    // The per-user data folder holding "vq5.db".
    static QString Folder();
    static QString FilePath();

private:
    static void Migrate(const QString& folder);
};
