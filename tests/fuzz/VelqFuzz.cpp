// Fuzz entry for the velq reader and its byte source: the input is a whole cache file
// (header block and container) that is already complete on disk.
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/EX.h"
#include "media/Velq.h"

#include <QFile>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {
// Packets read per input: enough to walk small tables, bounded for big ones.
constexpr int kPacketBudget = 4096;

int MemoryFile() {
    static const int fd = memfd_create("velq-fuzz", 0);
    return fd;
}

// Touches every byte so that the sanitizers see a packet that is shorter than it claims.
unsigned Checksum(const AVPacket* pkt) {
    unsigned sum = 0;
    for (int i = 0; i < pkt->size; ++i)
        sum += pkt->data[i];
    return sum;
}

void Exercise(Velq& reader, const uint8_t* data, size_t size) {
    AVPacket* pkt = av_packet_alloc();
    unsigned sum = 0;
    int read = 0;
    while (read < kPacketBudget && reader.ReadPacket(pkt) == 0) {
        sum += Checksum(pkt);
        av_packet_unref(pkt);
        ++read;
    }
    // Seeks with targets and modes taken from the input's last bytes.
    const int modes[] = {0, Velq::kBackward, Velq::kForward};
    const int64_t p = reader.PacketDuration();
    for (int i = 0; i < 6 && size_t(i) < size; ++i) {
        const uint8_t b = data[size - 1 - size_t(i)];
        // Unsigned: huge tables times long packets wrap instead of overflowing.
        const uint64_t t = uint64_t(b) * reader.RowCount() / 255 * uint64_t(p);
        reader.Seek(Velq::kVideoStream, int64_t(t), modes[b % 3]);
        reader.Flush();
        if (reader.ReadPacket(pkt) == 0) sum += Checksum(pkt);
        av_packet_unref(pkt);
    }
    reader.Seek(0, -1, 0);
    reader.Seek(0, INT64_MAX, Velq::kForward);
    for (int s = 0; s < 2; ++s) {
        const uint32_t n = reader.EntryCount(s);
        if (n == 0) continue;
        for (uint32_t k : {0u, n / 2, n - 1})
            sum += reader.Entry(s, k).position;
    }
    av_packet_free(&pkt);
    if (sum == 0xdeadbeef) fputc('\n', stderr); // keep the reads observable
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = MemoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size && pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return 0;
    CompleteFile state(file);
    try {
        const ByteSource::Header header = ByteSource::ReadHeader(file, state.FileLock());
        ByteSource source(file, state, state, header.length, file.size() - header.length,
                          qint64(1) << 20);
        Velq reader(source);
        if (reader.Open() == 0) Exercise(reader, data, size);
    } catch (const EX&) {
        // A header block the program refuses (12 / 99, 581): the play would end here.
    }
    return 0;
}
