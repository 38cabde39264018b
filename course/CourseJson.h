#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The reading rules of a course document: every key of `info` and `data` is read through
// these, so a malformed document reads the same everywhere (a wrong type reads as the
// default, never as a guess).
class CourseJson final {
public:
    // An identifier: the hex digits of the string's Latin-1 bytes, other characters skipped.
    // An odd count of digits leaves the first one alone in the first byte ("abc" reads
    // 0a bc). Not a string: no bytes.
    static QByteArray Id(const QJsonValue& value);
    // The text when the value is a string, else empty.
    static QString Text(const QJsonValue& value);
    // An integer only when the value is a number without fraction that fits; else 0.
    static int Number(const QJsonValue& value);
    // The same rule over 64 bits, for byte sizes.
    static qint64 Number64(const QJsonValue& value);
    // The array or object when the value is one, else an empty one.
    static QJsonArray Array(const QJsonValue& value);
    static QJsonObject Object(const QJsonValue& value);

    // A stored `info` text: an empty object unless it is valid JSON holding an object.
    static QJsonObject Info(const QByteArray& text, bool* valid = nullptr);
    static QJsonObject Info(const QString& text, bool* valid = nullptr);
    // A stored `data` text: an empty array unless it is valid JSON holding an array.
    static QJsonArray Data(const QByteArray& text, bool* valid = nullptr);
    static QJsonArray Data(const QString& text, bool* valid = nullptr);
};
