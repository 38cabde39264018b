/*
 * Fills the typed preference fields from the `configs` table and writes single changes back. The
 * table kKeys ties a stored key to its field, kind and default, and the constructor applies it in
 * three passes: defaults, stored rows, ranges. A new preference therefore needs its field and one
 * entry in kKeys. Save only writes the database, so the caller changes the field itself, as
 * SetLanguage does.
 */
#include "app/Config.h"

#include <QSqlRecord>
#include <QVariant>
#include <climits>
#include <variant>

Config* Config::instance_ = nullptr;

namespace {
// How a stored value becomes its field, and the field's value when the key is missing.
struct Text {
    QString Config::*field;
    const char* initial; // nullptr: no text
};
struct Flag {
    bool Config::*field;
    bool initial;
};
// Text that is not a number reads as 0; the range applies to stored values and to the
// default alike.
struct Number {
    int Config::*field;
    int initial;
    int low = INT_MIN;
    int high = INT_MAX;
};
struct Bytes {
    QByteArray Config::*field; // empty when missing
};

struct Key {
    const char* name;
    std::variant<Text, Flag, Number, Bytes> kind;
};

// Names must equal the stored key exactly, case included; a stored row without an entry, such as
// 'ver', is ignored.
const Key kKeys[] = {
    {"plang", Text{&Config::plang, nullptr}},
    {"ppause", Flag{&Config::ppause, false}},
    {"pcont", Flag{&Config::pcont, true}},
    {"prate", Number{&Config::prate, 5}},
    {"pratea", Flag{&Config::pratea, false}},
    {"pgain", Number{&Config::pgain, 50}},
    {"pcache", Number{&Config::pcache, 2, 1, 100}},
    {"precs", Bytes{&Config::precs}},
    {"dlfrom", Number{&Config::dlfrom, -1}},
    {"dltill", Number{&Config::dltill, 0}},
    {"vlow", Flag{&Config::vlow, false}},
    {"vhwd", Flag{&Config::vhwd, false}},
    {"vgpu", Flag{&Config::vgpu, false}},
    {"vapi", Text{&Config::vapi, "Auto"}},
    {"vquality", Number{&Config::vquality, 1, 1, 3}},
    {"adevice", Text{&Config::adevice, Config::kDefaultDevice}},
    {"arate", Number{&Config::arate, 0}},
    {"asample", Text{&Config::asample, "Auto"}},
    {"amono", Number{&Config::amono, 0}},
    {"aamp", Number{&Config::aamp, 0}},
    {"cshow", Flag{&Config::cshow, false}},
    {"clang", Text{&Config::clang, nullptr}},
    {"csize", Number{&Config::csize, 2, 1, 3}},
};

// Joins the lambdas into one callable, from which std::visit picks the overload for the kind held;
// leaving a kind out does not compile.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// A Text whose initial is nullptr becomes a null QString, so isEmpty() holds; Start::SetLanguage
// relies on this to notice that no language is stored.
void SetDefault(Config& c, const Key& key) {
    std::visit(Overload{
                   [&c](const Text& k) { c.*k.field = QString::fromLatin1(k.initial); },
                   [&c](const Flag& k) { c.*k.field = k.initial; },
                   [&c](const Number& k) { c.*k.field = k.initial; },
                   [&c](const Bytes& k) { (c.*k.field).clear(); },
               },
               key.kind);
}

// A Flag is true for any non-zero number; the text "true" reads as 0 and so gives false.
void Load(Config& c, const Key& key, const QVariant& val) {
    std::visit(Overload{
                   [&](const Text& k) { c.*k.field = val.toString(); },
                   [&](const Flag& k) { c.*k.field = val.toInt() != 0; },
                   [&](const Number& k) { c.*k.field = val.toInt(); },
                   [&](const Bytes& k) { c.*k.field = val.toByteArray(); },
               },
               key.kind);
}

// A stored pcache of 250 becomes 100, and "abc", read as 0, becomes 1. Without a given range the
// int limits apply and nothing changes.
void Clamp(Config& c, const Key& key) {
    if (const auto* k = std::get_if<Number>(&key.kind))
        c.*k->field = qBound(k->low, c.*k->field, k->high);
}
} // namespace

Config::Config() {
    instance_ = this;
    // Defaults come first, so a failed query or an absent row still leaves the field with a value.
    for (const Key& key : kKeys)
        SetDefault(*this, key);
    QSqlQuery q;
    if (q.exec(QStringLiteral("SELECT * FROM configs"))) {
        const int keyCol = q.record().indexOf(QStringLiteral("key"));
        const int valCol = q.record().indexOf(QStringLiteral("val"));
        while (q.next()) {
            const QString name = q.value(keyCol).toString();
            for (const Key& key : kKeys) {
                if (name == QLatin1String(key.name)) {
                    Load(*this, key, q.value(valCol));
                    break;
                }
            }
        }
    }
    for (const Key& key : kKeys)
        Clamp(*this, key);
}

// REPLACE depends on `key` being the primary key: it overwrites the existing row instead of adding
// a second one.
void Config::SaveBytes(const QString& key, const QByteArray& value) {
    query_.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query_.addBindValue(key);
    query_.addBindValue(value);
    query_.exec(); // a failed write is not reported; the in-memory value stays changed
}

// UTF-8 matches the reading side, where QVariant::toString decodes a byte array as UTF-8.
void Config::Save(const QString& key, const QString& text) {
    SaveBytes(key, text.toUtf8());
}

void Config::Save(const QString& key, int value) {
    SaveBytes(key, QByteArray::number(value));
}

void Config::SetLanguage(const QString& name) {
    plang = name;
    Save(QStringLiteral("plang"), name);
}
