#pragma once
#include <QByteArray>
#include <QVector>
#include <cstdint>

// Writes small velq containers for tests, including deliberately broken ones: every count,
// size code and size field can be set by hand.
class VelqBuilder final {
public:
    struct Row {
        int lead = 0;      // size code << 4 | kind
        int64_t sizeField; // the stored size; -1: the sample's real length
        QByteArray sample; // flag byte + payload
    };

    // Container header fields; a count of -1 is taken from the rows.
    uint8_t reserved = 0x5a;
    bool video = true;
    uint32_t duration = 10;
    int64_t audioCount = -1;
    int64_t videoCount = -1;
    uint16_t audioFormat = 8;
    QByteArray audioConfig = QByteArray::fromHex("1210");
    uint16_t channels = 2;
    uint16_t sampleRate = 44100;
    uint16_t videoFormat = 0;
    QByteArray videoConfig = QByteArray::fromHex("0164000dffe1");
    uint16_t width = 320;
    uint16_t height = 240;
    QVector<Row> rows;

    // Adds a sample of `kind` with the smallest size code (or `sizeCode`) and a payload
    // of `payload` bytes that encode the row number.
    VelqBuilder& Add(int kind, int payload = 1, int flags = 0, int sizeCode = -1);
    // Adds the same kind for `count` rows.
    VelqBuilder& AddMany(int kind, int count);

    QByteArray Container() const;
    // Offset of the first sample in Container().
    int TableEnd() const;
    // Header block of the variant (variant byte, zeros) followed by the container.
    static QByteArray CacheFile(int variant, const QByteArray& container);
    // Payload bytes the builder puts into row `row`.
    static QByteArray Payload(int row, int length);
};
