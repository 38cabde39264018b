// Replays fuzz inputs (files, or folders of files) through the fuzz entry; a crash or a
// sanitizer report fails the run.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

// Gathers the files named by each argument, walking folders recursively, and passes their bytes
// one after another to the fuzz entry linked into the same process. The entry's return value is
// not looked at, since a bad input shows itself by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << arg;
        }
        // Folder iteration has no guaranteed order; sorting makes runs repeatable.
        files.sort();
        for (const QString& path : files) {
            if (path.endsWith(QLatin1String(".md"))) continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   size_t(bytes.size()));
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Replaying nothing counts as a failure, so an empty folder cannot pass unnoticed.
    return count > 0 ? 0 : 1;
}
