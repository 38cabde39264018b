/*
 * Serialises rows into a container: a big-endian header, then a table with a lead byte and a size
 * per row, then the samples back to back. Add fills the rows, Container writes them out, and
 * TableEnd works from its result. Counts and sizes left at -1 are derived from the rows, so a test
 * can falsify one field and keep the rest consistent.
 */
#include "VelqBuilder.h"

namespace {
void PutBig(QByteArray& out, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

int SmallestCode(uint64_t size) {
    if (size <= 0xff) return 1;
    if (size <= 0xffff) return 2;
    if (size <= 0xffffff) return 3;
    return 4;
}

int Width(int code) {
    return code >= 1 && code <= 3 ? code : 4;
}
} // namespace

QByteArray VelqBuilder::Payload(int row, int length) {
    QByteArray p(length, '\0');
    // Row 2 starts with 14, 15, 16, so neighbouring rows differ and a sample taken from the wrong
    // row fails a comparison.
    for (int i = 0; i < length; ++i)
        p[i] = char((row * 7 + i) & 0xff);
    return p;
}

VelqBuilder& VelqBuilder::Add(int kind, int payload, int flags, int sizeCode) {
    Row row;
    row.sample = char(flags) + Payload(rows.size(), payload);
    row.sizeField = -1;
    // The size includes the flag byte: a payload of 255 makes a sample of 256 bytes and so needs
    // code 2.
    const int code = sizeCode >= 0 ? sizeCode : SmallestCode(uint64_t(row.sample.size()));
    row.lead = (code << 4) | kind;
    rows.append(row);
    return *this;
}

VelqBuilder& VelqBuilder::AddMany(int kind, int count) {
    for (int i = 0; i < count; ++i)
        Add(kind);
    return *this;
}

QByteArray VelqBuilder::Container() const {
    int64_t audio = 0, videoRows = 0;
    for (const Row& r : rows)
        ((r.lead & 0x0f) == 0 ? audio : videoRows)++;
    QByteArray out("mp4s");
    out.append(char(reserved));
    out.append(char(video ? 1 : 0));
    PutBig(out, duration, 4);
    PutBig(out, uint64_t(audioCount >= 0 ? audioCount : audio), 4);
    PutBig(out, audioFormat, 2);
    PutBig(out, uint64_t(audioConfig.size()), 2);
    out.append(audioConfig);
    PutBig(out, channels, 2);
    PutBig(out, sampleRate, 2);
    if (video) {
        PutBig(out, uint64_t(videoCount >= 0 ? videoCount : videoRows), 4);
        PutBig(out, videoFormat, 2);
        PutBig(out, uint64_t(videoConfig.size()), 2);
        out.append(videoConfig);
        PutBig(out, width, 2);
        PutBig(out, height, 2);
    }
    for (const Row& r : rows) {
        out.append(char(r.lead));
        PutBig(out, uint64_t(r.sizeField >= 0 ? r.sizeField : r.sample.size()), Width(r.lead >> 4));
    }
    for (const Row& r : rows)
        out.append(r.sample);
    return out;
}

int VelqBuilder::TableEnd() const {
    // The samples are the tail of the container, so taking off their real lengths leaves the
    // offset of the first one, whatever sizeField claims.
    int end = Container().size();
    for (const Row& r : rows)
        end -= r.sample.size();
    return end;
}

QByteArray VelqBuilder::CacheFile(int variant, const QByteArray& container) {
    QByteArray block(variant % 2 == 0 ? 186 : 184, '\0');
    block[0] = char(variant);
    return block + container;
}
