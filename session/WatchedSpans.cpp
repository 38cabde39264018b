/*
 * Stretches that pass Round are kept in the order added, and Payload writes them out in that order
 * behind the item's identifier.
 */
#include "session/WatchedSpans.h"

#include <QtEndian>
#include <cmath>

bool WatchedSpans::Round(int from, int to, QPair<qint16, qint16>* pair) {
    if (to - from <= 5) return false;
    *pair = {qint16(std::lround(from / 5.0)), qint16(std::lround(to / 5.0))};
    return true;
}

void WatchedSpans::Add(int from, int to) {
    QPair<qint16, qint16> pair;
    if (Round(from, to, &pair)) spans_.append(pair);
}

QByteArray WatchedSpans::Payload(const QByteArray& item) const {
    QByteArray body = item;
    for (const auto& span : spans_) {
        char pair[4];
        qToBigEndian<qint16>(span.first, pair);
        qToBigEndian<qint16>(span.second, pair + 2);
        body.append(pair, 4);
    }
    return body;
}
