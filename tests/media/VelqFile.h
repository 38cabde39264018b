#pragma once
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/Velq.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A complete cache file on disk, opened the way the Decoder opens it: header block,
// byte source, reader.
class VelqFile final {
public:
    explicit VelqFile(const QByteArray& cacheFile);

    // Reads the header block and opens the reader; the reader's result (EX passes through).
    // With `raise`, opens as a play does: a container that cannot be opened raises EX.
    int Open(bool raise = false);
    Velq& Reader() { return *reader_; }
    ByteSource& Source() { return *source_; }
    int HeaderLength() const { return header_.length; }
    QString Path() const { return file_.fileName(); }

private:
    QTemporaryDir dir_;
    QFile file_;
    std::unique_ptr<CompleteFile> state_;
    ByteSource::Header header_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<Velq> reader_;
};
