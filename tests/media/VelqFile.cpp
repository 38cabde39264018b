/*
 * Opens a cache file in stages, each built on the one before: the header block gives the offset
 * for the byte source, and the reader pulls its data through that source.
 */
#include "VelqFile.h"

VelqFile::VelqFile(const QByteArray& cacheFile) : file_(dir_.filePath("item.velq")) {
    if (file_.open(QIODevice::ReadWrite)) {
        file_.write(cacheFile);
        file_.flush();
    }
    state_ = std::make_unique<CompleteFile>(file_);
}

int VelqFile::Open(bool raise) {
    header_ = ByteSource::ReadHeader(file_, state_->FileLock());
    // state_ is passed twice because it serves as both the fetch state and the play control.
    source_ = std::make_unique<ByteSource>(file_, *state_, *state_, header_.length,
                                           file_.size() - header_.length, qint64(2) << 20);
    reader_ = std::make_unique<Velq>(*source_);
    if (!raise) return reader_->Open();
    reader_->OpenOrRaise();
    return 0;
}
