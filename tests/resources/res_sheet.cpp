// Renders the resources for looking at them: every icon on a dark background with its
// name, the window icon and logo, and a sample line in each vqfont face.
// usage: res_sheet OUT_DIR   (writes icons.png and fonts.png)
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Draws two pictures one after the other and returns 0, or returns 2 at once if the output
// directory is not the single argument. The application object comes first because fonts and text
// drawing need it.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Registered before the first QFont("vqfont"); an unknown family name would silently be
    // replaced by another font.
    for (const char* f : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QFontDatabase::addApplicationFont(f);

    QStringList paths;
    for (const QString& n : QDir(":/img").entryList())
        paths << ":/img/" + n;
    // These two names have no ending, so they take the SVG branch below.
    paths << ":/skin/icon"
          << ":/skin/logo";
    // Rounds the rows up, so a last row that is not full still gets its space: 17 pictures give
    // (17 + 7) / 8 = 3 rows.
    const int cell = 110, cols = 8, rows = (paths.size() + cols - 1) / cols;
    QImage sheet(cols * cell, rows * cell, QImage::Format_RGB32);
    sheet.fill(QColor("#222"));
    QPainter p(&sheet);
    p.setPen(QColor("#aaa"));
    p.setFont(QFont("vqfont", 9));
    for (int i = 0; i < paths.size(); ++i) {
        // Fills row by row: picture 10 lands in column 2 of row 1, at x 220 and y 110.
        const int x = (i % cols) * cell, y = (i / cols) * cell;
        // The black icons get a light patch, as they would hardly show on the dark sheet.
        if (paths[i].endsWith("_b.svg")) p.fillRect(x + 20, y + 8, 72, 72, QColor("#ddd"));
        if (paths[i].endsWith(".png")) {
            const QImage img(paths[i]);
            // Bitmaps keep their own size and are centred on (56, 44), which is also the middle of
            // the 60-pixel box for the SVGs.
            p.drawImage(QPointF(x + 56 - img.width() / 2.0, y + 44 - img.height() / 2.0), img);
        } else {
            QSvgRenderer r(paths[i]);
            r.render(&p, QRectF(x + 26, y + 14, 60, 60));
            // The same icon again at 16 pixels, to show whether it still reads when small.
            r.render(&p, QRectF(x + 4, y + 86, 16, 16));
        }
        // Drops the leading ":/", so ":/img/play.svg" is labelled "img/play.svg".
        p.drawText(QRect(x + 22, y + 84, cell - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   paths[i].mid(2));
    }
    p.end();
    sheet.save(out + "/icons.png");

    QImage text(900, 420, QImage::Format_RGB32);
    text.fill(QColor("#110022"));
    QPainter t(&text);
    t.setPen(Qt::white);
    const QString sample = QString::fromUtf8("Orvantis ارونتیس ۱۲۳ — کوردی: بەرنامەکە");
    const QString icons = QString::fromUtf8("\uE000 مدت آزمون  \uE001 پیش نیاز  \uE002 حداقل  "
                                            "\uE003 شرکت مجدد  \uE004 گذرانده شده");
    int y = 10;
    // The family is the same each time; the weight picks the face.
    for (int w : {int(QFont::Light), int(QFont::Normal), int(QFont::Bold)}) {
        QFont f("vqfont");
        f.setPixelSize(34);
        f.setWeight(w);
        t.setFont(f);
        t.drawText(QRect(10, y, 880, 60), Qt::AlignLeft | Qt::AlignVCenter, sample);
        y += 70;
    }
    QFont f("vqfont");
    f.setPixelSize(24);
    // The bold face is the one that has the icons from U+E000 to U+E004, so these lines need it.
    f.setBold(true);
    t.setFont(f);
    t.drawText(QRect(10, y, 880, 60), Qt::AlignRight | Qt::AlignVCenter, icons);
    f.setPixelSize(64);
    t.setFont(f);
    t.drawText(QRect(10, y + 60, 880, 90), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("\uE000 \uE001 \uE002 \uE003 \uE004 Ag"));
    // y is now 310, so the last line runs from 380 to 410 and stays inside the 420 pixels of the
    // picture.
    y += 90;
    f.setPixelSize(14);
    f.setBold(false);
    t.setFont(f);
    t.drawText(QRect(10, y + 70, 880, 30), Qt::AlignLeft | Qt::AlignVCenter,
               "14px: The program's database could not be opened. 0123456789");
    t.end();
    text.save(out + "/fonts.png");
    return 0;
}
