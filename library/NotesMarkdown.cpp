#include "library/NotesMarkdown.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
// One line of a note: escaped, and with no line break of its own left in it.
void Entry(QString& out, const Note& note) {
    out += QStringLiteral("- ") + NotesMarkdown::Time(note.second);
    const QString text = note.text.trimmed();
    if (text.isEmpty()) {
        out += QLatin1Char('\n'); // a bookmark: the time alone
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    out += QLatin1Char(' ') + NotesMarkdown::Escape(lines.first().trimmed()) + QLatin1Char('\n');
    // Further lines stay inside the entry: indented, a blank one kept as a break.
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        out += line.isEmpty()
                   ? QStringLiteral("\n")
                   : QStringLiteral("  ") + NotesMarkdown::Escape(line) + QLatin1Char('\n');
    }
}
} // namespace

QString NotesMarkdown::Time(int second) {
    second = qMax(second, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(second / 3600)
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

QString NotesMarkdown::Escape(const QString& text) {
    static const QString special = QStringLiteral("\\`*_[]<>&#|~!");
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A line that starts as a list, a quote or a heading would become one.
        const bool lead =
            i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('='));
        if (lead || special.contains(c)) out += QLatin1Char('\\');
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QByteArray NotesMarkdown::Write(const QString& title, const QList<Item>& items,
                                const QList<Note>& notes) {
    QHash<QByteArray, QList<Note>> byItem;
    QList<QByteArray> order; // items with notes, as the notes name them
    for (const Note& note : notes) {
        if (!byItem.contains(note.item)) order.append(note.item);
        byItem[note.item].append(note);
    }
    QString out = QStringLiteral("# ") + Escape(title.trimmed()) + QLatin1Char('\n');
    auto section = [&](const QString& heading, QList<Note> list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Note& a, const Note& b) { return a.second < b.second; });
        out += QStringLiteral("\n## ") + heading + QStringLiteral("\n\n");
        for (const Note& note : list)
            Entry(out, note);
    };
    for (const Item& item : items) {
        const auto found = byItem.find(item.id);
        if (found == byItem.end()) continue;
        section(Escape(item.name.trimmed()), found.value());
        byItem.erase(found);
    }
    for (const QByteArray& id : order)
        if (byItem.contains(id)) section(QString::fromLatin1(id.toHex()), byItem.value(id));
    return out.toUtf8();
}
