/*
 * Reads values out of parsed JSON, giving an empty or zero default for a wrong type. The value
 * readers each look at one QJsonValue; Info and Data parse a whole text first, and their QString
 * forms convert to UTF-8 and pass on to the QByteArray forms. No state is kept between calls.
 */
#include "course/CourseJson.h"

#include <QJsonDocument>
#include <QVariant>
#include <cmath>

QByteArray CourseJson::Id(const QJsonValue& value) {
    return QByteArray::fromHex(value.toString().toLatin1());
}

QString CourseJson::Text(const QJsonValue& value) {
    return value.toString();
}

int CourseJson::Number(const QJsonValue& value) {
    // Qt's own rule: whole numbers within int's range, anything else the default.
    return value.toInt(0);
}

qint64 CourseJson::Number64(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    // Tried before the double, which is exact only up to 2^53: read as a double, 2^53 + 1 would
    // come out as 2^53.
    const QVariant v = value.toVariant(); // whole numbers that fit stay exact
    if (v.userType() == QMetaType::LongLong) return v.toLongLong();
    const double d = value.toDouble();
    // 2^63 itself does not fit; below it every whole double does.
    if (!std::isfinite(d) || d != std::trunc(d) || d >= 9223372036854775808.0 ||
        d < -9223372036854775808.0)
        return 0;
    return qint64(d);
}

QJsonArray CourseJson::Array(const QJsonValue& value) {
    return value.toArray();
}

QJsonObject CourseJson::Object(const QJsonValue& value) {
    return value.toObject();
}

QJsonObject CourseJson::Info(const QByteArray& text, bool* valid) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    const bool ok = error.error == QJsonParseError::NoError && doc.isObject();
    // Written on success and failure alike; it is how a caller tells a stored "{}" from text that
    // failed to parse, as both return an empty object.
    if (valid) *valid = ok;
    return ok ? doc.object() : QJsonObject();
}

QJsonObject CourseJson::Info(const QString& text, bool* valid) {
    return Info(text.toUtf8(), valid);
}

QJsonArray CourseJson::Data(const QByteArray& text, bool* valid) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    const bool ok = error.error == QJsonParseError::NoError && doc.isArray();
    if (valid) *valid = ok;
    return ok ? doc.array() : QJsonArray();
}

QJsonArray CourseJson::Data(const QString& text, bool* valid) {
    return Data(text.toUtf8(), valid);
}
