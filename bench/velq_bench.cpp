// Opens the cache file of a three-hour item (about 735 000 sample rows) from a warm page
// cache and reports the open time and the memory of the sample table. The sample data is
// a hole in a sparse file: opening reads only the header and the table.
#include "media/ByteSource.h"
#include "media/CompleteFile.h"
#include "media/Velq.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr int kSeconds = 3 * 3600;
constexpr int kHeader = 184; // variant 3
constexpr int kRuns = 25;

void PutBig(QByteArray& out, uint32_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// AAC at 44.1 kHz (1024 samples a packet) and 25 frames a second with a key frame every
// two seconds, interleaved by time as the packer writes them.
QByteArray Container(uint32_t& rows, uint64_t& dataBytes) {
    std::mt19937 rng(7);
    const uint32_t audio = uint32_t(int64_t(kSeconds) * 44100 / 1024);
    const uint32_t video = kSeconds * 25;
    QByteArray head("mp4s");
    head.append(char(0));
    head.append(char(1));
    PutBig(head, kSeconds, 4);
    PutBig(head, audio, 4);
    PutBig(head, 8, 2);
    PutBig(head, 2, 2);
    head.append("\x12\x10", 2);
    PutBig(head, 2, 2);
    PutBig(head, 44100, 2);
    PutBig(head, video, 4);
    PutBig(head, 0, 2);
    PutBig(head, 4, 2);
    head.append("\x01\x64\x00\x1f", 4);
    PutBig(head, 1280, 2);
    PutBig(head, 720, 2);
    QByteArray table;
    table.reserve(int(audio + video) * 4);
    dataBytes = 0;
    uint32_t a = 0, v = 0;
    while (a < audio || v < video) {
        // The next sample in time: audio k at k * 1024 / 44100 s, video k at k / 25 s.
        const bool takeAudio =
            v >= video || (a < audio && uint64_t(a) * 1024 * 25 <= uint64_t(v) * 44100);
        uint32_t size, kind;
        if (takeAudio) {
            size = 300 + rng() % 160;
            kind = 0;
            ++a;
        } else {
            const bool key = v % 50 == 0;
            size = key ? 40000 + rng() % 20000 : 2000 + rng() % 5000;
            kind = key ? 2 : 1;
            ++v;
        }
        const int code = size <= 0xff ? 1 : size <= 0xffff ? 2 : 3;
        table.append(char((code << 4) | kind));
        PutBig(table, size, code);
        dataBytes += size;
    }
    rows = audio + video;
    return head + table;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main() {
    QTemporaryDir dir;
    const QString path = dir.filePath("item.velq");
    uint32_t rows = 0;
    uint64_t dataBytes = 0;
    const QByteArray container = Container(rows, dataBytes);
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        QByteArray block(kHeader, '\0');
        block[0] = 3;
        out.write(block);
        out.write(container);
        // The samples: a hole, so the file costs no disk.
        if (!out.resize(kHeader + container.size() + qint64(dataBytes))) return 1;
    }

    std::vector<double> openMs;
    size_t indexBytes = 0;
    double seekUs = 0, packetUs = 0;
    for (int run = 0; run <= kRuns; ++run) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return 1;
        QElapsedTimer timer;
        timer.start();
        CompleteFile state(file);
        const ByteSource::Header header = ByteSource::ReadHeader(file, state.FileLock());
        ByteSource source(file, state, state, header.length, file.size() - header.length,
                          qint64(2) << 20);
        Velq reader(source);
        if (reader.Open() != 0 || reader.RowCount() != rows) {
            std::fprintf(stderr, "velq_bench: the reader refused the file: %s\n", reader.Fault());
            return 1;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run == 0) continue; // the first open warms the page cache
        openMs.push_back(ms);
        indexBytes = reader.Index().MemoryBytes();
        if (run == 1) {
            // Seeks and packet reads, for scale (the sample data reads as zeros).
            std::mt19937 rng(3);
            AVPacket* pkt = av_packet_alloc();
            const int seeks = 2000;
            timer.restart();
            for (int i = 0; i < seeks; ++i)
                reader.Seek(1, int64_t(rng() % kSeconds) * 1000000, (int[]){0, 1, 16}[i % 3]);
            seekUs = double(timer.nsecsElapsed()) / 1e3 / seeks;
            reader.Seek(1, 0, 0);
            const int packets = 20000;
            timer.restart();
            for (int i = 0; i < packets && reader.ReadPacket(pkt) == 0; ++i)
                av_packet_unref(pkt);
            packetUs = double(timer.nsecsElapsed()) / 1e3 / packets;
            av_packet_free(&pkt);
        }
    }
    const double median = Median(openMs);
    const double perRow = double(indexBytes) / rows;
    std::printf("velq open, 3-hour item: %u rows, table %d bytes, file %.2f GB (sparse)\n", rows,
                container.size(), (kHeader + container.size() + double(dataBytes)) / 1e9);
    std::printf("  open (warm cache, %d runs): median %.2f ms, min %.2f ms, max %.2f ms"
                "  [target < 30 ms: %s]\n",
                kRuns, median, *std::min_element(openMs.begin(), openMs.end()),
                *std::max_element(openMs.begin(), openMs.end()), median < 30 ? "met" : "MISSED");
    std::printf("  sample table in memory: %zu bytes, %.2f bytes a row"
                "  [target <= 8: %s; a generic index entry plus a row reference: ~32]\n",
                indexBytes, perRow, perRow <= 8 ? "met" : "MISSED");
    std::printf("  seek: %.2f us each; packet read: %.2f us each\n", seekUs, packetUs);
    return 0;
}
