#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace {
// A scaled font's metrics round to whole pixels on their own: a pixel either way is no clip.
constexpr int kSlack = 1;

struct Text {
    const QWidget* widget;
    QRect rect; // where the text is drawn, in the widget's coordinates
};

QString Plain(const QWidget* w, const QString& text) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (label && (label->textFormat() == Qt::RichText ||
                  (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

QString TextOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->pixmap(Qt::ReturnByValue).isNull() && !label->movie()) return label->text();
        return QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return QString();
}

QString Name(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    QString text = Plain(w, TextOf(w)).simplified();
    if (text.size() > 40) text = text.left(39) + QChar(0x2026);
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

QString Size(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

bool Rich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The label's text: whether it fits, and where it is drawn.
Text Label(const QLabel* label, QStringList* faults) {
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    const QMargins frame = label->contentsMargins() + QMargins(m, m, m, m);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QFontMetrics fm = label->fontMetrics();
    QSize need;
    // How far the ink of a single line reaches above and below the room; a line's box is
    // often taller than its letters, and a label may be as low as its letters on purpose.
    int inkOut = 0;
    if (label->wordWrap()) {
        need = QSize(room.width(), label->heightForWidth(label->width()) - frameHeight);
    } else if (Rich(label)) {
        need = label->sizeHint() - QSize(frameWidth, frameHeight);
    } else {
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        int width = 0;
        for (const QString& line : lines)
            width = qMax(width, fm.horizontalAdvance(line));
        need = QSize(width, lines.size() * fm.lineSpacing() - fm.leading());
        if (lines.size() == 1) {
            const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
            const int top = v & Qt::AlignTop      ? 0
                            : v & Qt::AlignBottom ? room.height() - fm.height()
                                                  : (room.height() - fm.height()) / 2;
            const QRect ink = fm.tightBoundingRect(label->text());
            const int baseline = top + fm.ascent();
            inkOut = qMax(-(baseline + ink.top()), baseline + ink.bottom() - room.height());
            need.setHeight(qMin(need.height(), room.height()));
        }
    }
    // A label that tells its layout it may be narrower than its text draws it elided.
    const bool elides = !label->wordWrap() && !Rich(label) &&
                        label->minimumSizeHint().width() < need.width() + frameWidth;
    if (elides) need.setWidth(qMin(need.width(), room.width()));
    if (need.width() > room.width() + kSlack || need.height() > room.height() + kSlack ||
        inkOut > kSlack)
        *faults << QStringLiteral("clipped: %1 needs %2, has %3%4")
                       .arg(Name(label), Size(need), Size(room.size()),
                            inkOut > kSlack ? QStringLiteral(" (letters cut by %1)").arg(inkOut)
                                            : QString());
    const QSize shown = need.boundedTo(room.size());
    return {label, QStyle::alignedRect(
                       label->layoutDirection(),
                       QStyle::visualAlignment(label->layoutDirection(), label->alignment()), shown,
                       room)};
}

Text Button(const QAbstractButton* button, QStringList* faults) {
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const QFontMetrics fm = button->fontMetrics();
    int need = fm.horizontalAdvance(text);
    if (!button->icon().isNull()) need += button->iconSize().width() + 4;
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QRect room = button->contentsRect();
    if (qobject_cast<const QPushButton*>(button))
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    else if (qobject_cast<const QCheckBox*>(button))
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
    else if (qobject_cast<const QRadioButton*>(button))
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
    if (need > room.width() + kSlack || fm.height() > room.height() + 2 * kSlack)
        *faults << QStringLiteral("clipped: %1 needs %2, has %3")
                       .arg(Name(button), Size(QSize(need, fm.height())), Size(room.size()));
    return {button, button->rect()};
}

bool Within(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

// Whether the text sticks out of a parent that cuts it. A scroll area's contents scroll
// up and down, so there only the sides count. The part of the text in sight, in the
// window's coordinates.
QRect Parents(const Text& t, const QWidget* window, QStringList* faults) {
    QRect r = t.rect;
    const QWidget* w = t.widget;
    while (w != window && w->parentWidget()) {
        r.translate(w->pos());
        const QWidget* parent = w->parentWidget();
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        const bool viewport = area && area->viewport() == parent;
        const QRect inside = parent->rect();
        const bool out =
            viewport ? (r.left() < inside.left() - kSlack || r.right() > inside.right() + kSlack)
                     : !inside.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(r);
        if (out) {
            *faults << QStringLiteral("cut off: %1 at %2,%3 %4 outside %5 (%6)")
                           .arg(Name(t.widget))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(Size(r.size()), Name(parent), Size(inside.size()));
            return QRect();
        }
        r = r.intersected(inside);
        if (r.isEmpty()) return QRect(); // scrolled out of sight
        w = parent;
    }
    return r;
}

// Whether the lower text scrolls in a scroll area under a widget floating over it, and
// can still be scrolled out from under it: away from the bottom while the area is not at
// its end, away from the top while it is not at its start.
bool ScrollsFree(const QWidget* lower, const QWidget* upper) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(upper->parentWidget());
    if (!area || !Within(lower, area->viewport()) || Within(upper, area->viewport())) return false;
    const QScrollBar* bar = area->verticalScrollBar();
    const bool low = upper->geometry().center().y() > area->height() / 2;
    return low ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
}

// Whether a panel above the lower text, in the upper text's branch, hides it: an overlay
// over a view hides the view's texts on purpose.
bool Hidden(const QWidget* lower, const QWidget* upper) {
    for (const QWidget* w = upper->parentWidget(); w && !Within(lower, w); w = w->parentWidget())
        if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) ||
            w->testAttribute(Qt::WA_StyledBackground))
            return true;
    return false;
}
} // namespace

QStringList TextFit::Faults(const QWidget* window) {
    QStringList faults;
    QList<Text> texts;
    QList<const QWidget*> all = {window};
    for (QWidget* w : window->findChildren<QWidget*>())
        all << w;
    for (const QWidget* w : all) {
        if (!w->isVisible() || w->window() != window || w->width() <= 0 || w->height() <= 0)
            continue;
        if (Plain(w, TextOf(w)).trimmed().isEmpty()) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << Label(label, &faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << Button(button, &faults);
    }
    QList<QRect> seen;
    for (const Text& t : texts)
        seen << Parents(t, window, &faults);
    // Two texts on one spot: unless one holds the other, or a panel hides the lower one,
    // one is drawn over the other.
    for (int i = 0; i < texts.size(); ++i) {
        const QWidget* a = texts[i].widget;
        for (int j = i + 1; j < texts.size(); ++j) {
            const QWidget* b = texts[j].widget;
            if (Within(a, b) || Within(b, a)) continue;
            const QRect both = seen[i].intersected(seen[j]);
            if (both.width() <= kSlack || both.height() <= kSlack) continue;
            const QWidget* top = window->childAt(both.center());
            if (!top) top = window;
            const bool fine = Within(top, a)   ? Hidden(b, a) || ScrollsFree(b, a)
                              : Within(top, b) ? Hidden(a, b) || ScrollsFree(a, b)
                                               : !(Within(a, top) && Within(b, top));
            if (fine) continue;
            faults << QStringLiteral("overlap: %1 and %2 at %3,%4 %5")
                          .arg(Name(a), Name(b))
                          .arg(both.x())
                          .arg(both.y())
                          .arg(Size(both.size()));
        }
    }
    return faults;
}
