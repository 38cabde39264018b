#pragma once
#include <QString>
#include <QTextStream>

// Reads a cache file through the player's own byte source and reader and describes it
// (info) or checks it (verify): the table against the data, and the decoders' acceptance
// of the first packets of each stream.
class VelqInspector final {
public:
    // Both return the process exit code; the description or the fault goes to out / err.
    static int Info(const QString& path, int rows, QTextStream& out, QTextStream& err);
    static int Verify(const QString& path, QTextStream& out, QTextStream& err);
};
