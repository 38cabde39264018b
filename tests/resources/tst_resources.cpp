// The compiled-in resources: fonts, translations, the sound clip and the icons, read
// through the same resource paths the program uses.
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QTranslator>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {

// Gives an empty array when the resource cannot be opened. Callers notice by what they check next:
// an invalid font or a wrong size.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage render(QSvgRenderer& r, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so that alpha above 0 afterwards means the icon painted there.
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    p.end();
    return img;
}

// Counts pixels with an alpha above 32, so the faintest edge pixels from antialiasing do not add
// to the area.
int litPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 32) ++n;
    return n;
}

// Colour of the most opaque pixel (un-premultiplied), i.e. the stroke colour.
QColor strokeColour(const QImage& img) {
    // Starts transparent, and a pixel must be more opaque to replace it. Among equally opaque ones
    // the first from the top left therefore wins; an empty picture gives transparent black.
    QRgb best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > qAlpha(best)) best = img.pixel(x, y);
    // Premultiplied colours are scaled by their alpha: a half-opaque white pixel is stored as
    // about 128 in each channel and becomes 255 again here. Opaque pixels stay as they are.
    return QColor::fromRgba(qUnpremultiply(best));
}

} // namespace

// Looks at the fonts in two ways. QRawFont opens the bytes of one file and so judges that file
// alone, while fontMatching goes through the font database and judges which face a request ends up
// with. The pictures are drawn to an image and judged by their alpha and colour.
class TestResources final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fontFace_data();
    void fontFace();
    void boldIcons();
    void persianShaping();
    void fontMatching();
    void translation_data();
    void translation();
    void translationPlaceholders();
    void missingTranslation();
    void soundClip();
    void icon_data();
    void icon();
    void volumeWaves();
    void skin_data();
    void skin();
    void spinArrows_data();
    void spinArrows();
};

void TestResources::fontFace_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("style");
    QTest::newRow("normal") << ":/font/fn.ttf"
                            << "Regular";
    QTest::newRow("bold") << ":/font/fb.ttf"
                          << "Bold";
    QTest::newRow("light") << ":/font/ft.ttf"
                           << "Light";
}

void TestResources::fontFace() {
    QFETCH(QString, path);
    QFETCH(QString, style);
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY2(id >= 0, qPrintable(path));
    // All three files must give the same family name, so that weight alone tells them apart.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"vqfont"});

    // Loaded from the bytes, past the font database, so no other installed font can stand in for a
    // missing letter.
    QRawFont raw(readAll(path), 24);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), QString("vqfont"));
    QCOMPARE(raw.styleName(), style);
    // Latin, Persian letters and digits, Arabic and Sorani Kurdish letters.
    const uint needed[] = {'A',    'z',    '0',    0xE9,   0x0627, 0x06CC, 0x067E, 0x06AF, 0x0686,
                           0x0698, 0x06A9, 0x06F1, 0x0661, 0x0629, 0x06D5, 0x0695, 0x06B5, 0x06CE};
    for (uint c : needed)
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
    QVERIFY(!raw.supportsCharacter(0x4E00)); // subset: no CJK
}

// Five icons live in the private use area of the bold face. Each must exist, have a fair size, and
// have an outline that differs from the other four.
void TestResources::boldIcons() {
    QRawFont bold(readAll(":/font/fb.ttf"), 48);
    QRawFont normal(readAll(":/font/fn.ttf"), 48);
    QVERIFY(bold.isValid() && normal.isValid());
    QSet<QString> shapes;
    for (uint c = 0xE000; c <= 0xE004; ++c) {
        QVERIFY2(bold.supportsCharacter(c), qPrintable(QString::number(c, 16)));
        // The normal face must not have them, so text with these icons has to be set in bold.
        QVERIFY(!normal.supportsCharacter(c));
        const auto glyphs = bold.glyphIndexesForString(QString(QChar(c)));
        QCOMPARE(glyphs.size(), 1);
        const QPainterPath path = bold.pathForGlyph(glyphs[0]);
        const QRectF box = path.boundingRect();
        // An icon fills most of the em square and sits on the baseline.
        QVERIFY2(box.width() > 24 && box.height() > 24,
                 qPrintable(QString("%1 %2x%3").arg(c, 0, 16).arg(box.width()).arg(box.height())));
        // In a glyph's path y grows downwards from the baseline at 0. The lower edge may therefore
        // lie at most 2 pixels above the baseline.
        QVERIFY(box.bottom() > -2);
        // The number of points and each coordinate make up the key, so equal outlines give equal
        // keys. If two characters shared one picture, the set would end up with fewer than five.
        QString key = QString::number(path.elementCount());
        for (int i = 0; i < path.elementCount(); ++i)
            key += QString(" %1,%2").arg(path.elementAt(i).x).arg(path.elementAt(i).y);
        shapes.insert(key);
    }
    QCOMPARE(shapes.size(), 5);
}

void TestResources::persianShaping() {
    // Joining letters must take their contextual forms: the merged font keeps the
    // Arabic shaping rules.
    QRawFont raw(readAll(":/font/fn.ttf"), 40);
    // value(0) gives 0 for an empty list, and glyph 0 is the font's "missing" glyph, so one check
    // covers both cases.
    const quint32 isolatedYeh = raw.glyphIndexesForString(QString(QChar(0x06CC))).value(0);
    QVERIFY(isolatedYeh != 0);

    // Beh, beh, yeh, beh: all four letters join, so none of them may keep its isolated form.
    QTextLayout layout(QString::fromUtf8("ببیب"));
    layout.setRawFont(raw);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    // A second run would mean that the text was split, for example because a letter came from
    // another font.
    QCOMPARE(runs.size(), 1);
    const auto glyphs = runs[0].glyphIndexes();
    // One glyph for each letter, so the two checks for isolated forms look at the letters
    // themselves and not at a ligature.
    QCOMPARE(glyphs.size(), 4);
    QVERIFY(!glyphs.contains(isolatedYeh));
    const quint32 isolatedBeh = raw.glyphIndexesForString(QString(QChar(0x0628))).value(0);
    QVERIFY(!glyphs.contains(isolatedBeh));
}

void TestResources::fontMatching() {
    // Added here as well, so that this test also works when it is run alone.
    for (const char* f : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QVERIFY(QFontDatabase::addApplicationFont(f) >= 0);
    // One family (not split by foundry) with three weights.
    QFontDatabase db;
    QVERIFY(db.families().contains("vqfont"));
    QCOMPARE(db.styles("vqfont").size(), 3);
    QCOMPARE(db.weight("vqfont", "Regular"), int(QFont::Normal));
    QCOMPARE(db.weight("vqfont", "Bold"), int(QFont::Bold));
    // Checked just as lighter than normal, without tying the test to one exact number.
    QVERIFY(db.weight("vqfont", "Light") < int(QFont::Normal));
    QVERIFY(db.writingSystems("vqfont").contains(QFontDatabase::Arabic));

    // A bold "vqfont" as the style sheet asks for it reaches the face with the icons.
    QFont font("vqfont");
    font.setPixelSize(20);
    font.setBold(true);
    // U+E002 is missing from the normal face, so a glyph for it proves that the bold file was
    // chosen and not a normal face made thicker.
    QTextLayout layout(QString(QChar(0xE002)), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].rawFont().familyName(), QString("vqfont"));
    QCOMPARE(runs[0].rawFont().weight(), int(QFont::Bold));
    // Glyph 0 would be the box for a missing character.
    QVERIFY(runs[0].glyphIndexes().value(0) != 0);

    font.setBold(false);
    // QFontInfo tells which font was really matched, while QFont would just repeat the request.
    QCOMPARE(QFontInfo(font).family(), QString("vqfont"));
    QCOMPARE(QFontInfo(font).weight(), int(QFont::Normal));

    // Titles are elided by the average character width: it has to be that of
    // ordinary text, not of the wide Arabic ligature forms the face also holds.
    font.setPixelSize(100);
    const QFontMetricsF fm(font);
    const QString lower = "abcdefghijklmnopqrstuvwxyz";
    // The average width the font reports, divided by the mean width of a to z. If the alphabet is
    // 1300 wide, its mean is 1300 / 26 = 50; a reported 55 then gives 1.1 and passes, while 100
    // gives 2 and fails.
    const double ratio = fm.averageCharWidth() / (fm.horizontalAdvance(lower) / lower.size());
    QVERIFY2(ratio > 0.8 && ratio < 1.3, qPrintable(QString::number(ratio)));
}

void TestResources::translation_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // empty: no entry

    QTest::newRow("English direction") << "English"
                                       << "QObject"
                                       << "direction"
                                       << "ltr";
    QTest::newRow("Farsi direction") << "Farsi"
                                     << "QObject"
                                     << "direction"
                                     << "rtl";
    QTest::newRow("Kurdi direction") << "Kurdi"
                                     << "QObject"
                                     << "direction"
                                     << "rtl";
    // The Arabic file has no entry for the direction, so a lookup falls back to the key
    // "direction" itself.
    QTest::newRow("Arabic direction") << "Arabic"
                                      << "QObject"
                                      << "direction"
                                      << "";
    QTest::newRow("English close") << "English"
                                   << "Start"
                                   << "Close APP"
                                   << "Close the Program";
    QTest::newRow("English db") << "English"
                                << "Start"
                                << "DbErr."
                                << "The program's database could not be opened.";
    QTest::newRow("English reset") << "English"
                                   << "Win"
                                   << "Reset APP"
                                   << "Reset the Program";
    QTest::newRow("English db error") << "English"
                                      << "Win"
                                      << "DB %1 Error."
                                      << "An error %1 occurred while accessing the database.";
    QTest::newRow("Farsi close") << "Farsi"
                                 << "Start"
                                 << "Close APP" << QString::fromUtf8("بستن برنامه");
    QTest::newRow("Arabic close") << "Arabic"
                                  << "Start"
                                  << "Close APP" << QString::fromUtf8("إغلاق البرنامج");
    QTest::newRow("Kurdi close") << "Kurdi"
                                 << "Start"
                                 << "Close APP" << QString::fromUtf8("داخستنی بەرنامەکە");
    // The key exists under "Start". Asked for under "Win" it must not be found, since an entry
    // belongs to its context.
    QTest::newRow("wrong context") << "English"
                                   << "Win"
                                   << "Close APP"
                                   << "";
}

void TestResources::translation() {
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The way start-up loads it: with the ending, which the search drops.
    QTranslator tr;
    QVERIFY(tr.load(":/qm/" + language + ".qm"));
    // The resource itself has no ending, so the load above succeeded by way of the shortened name.
    QVERIFY(QFile::exists(":/qm/" + language));
    // Asked directly, the translator returns a null string for a missing entry, and QString treats
    // that as equal to the empty one in the row.
    QCOMPARE(tr.translate(qPrintable(context), qPrintable(key)), expected);

    // Installed, a missing entry shows the key itself.
    QCoreApplication::installTranslator(&tr);
    const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(key));
    // Taken out before the comparison, because a failing QCOMPARE leaves the function at once; the
    // translator should not be installed for longer than the lookup.
    QCoreApplication::removeTranslator(&tr);
    QCOMPARE(shown, expected.isEmpty() ? key : expected);
}

// Checks that each of the four languages has these five texts and keeps their placeholders. A
// translation that lost its %1 would show the message without the value.
void TestResources::translationPlaceholders() {
    for (const char* lang : {"English", "Farsi", "Arabic", "Kurdi"}) {
        QTranslator tr;
        QVERIFY(tr.load(QString(":/qm/") + lang));
        for (auto [ctx, key] : {std::pair{"Start", "Close APP"}, std::pair{"Start", "DbErr."},
                                std::pair{"Win", "Reset APP"}, std::pair{"Win", "DB %1 Error."},
                                std::pair{"Downloader", "Error %1 while downloading from %2"}}) {
            const QString text = tr.translate(ctx, key);
            // Comes before the counting: a missing text has no placeholders, and for a key without
            // them the counts would agree.
            QVERIFY2(!text.isEmpty(), qPrintable(QString("%1 %2 %3").arg(lang, ctx, key)));
            QCOMPARE(text.count("%1"), QString(key).count("%1"));
            QCOMPARE(text.count("%2"), QString(key).count("%2"));
        }
    }
}

// A language that does not exist must be reported as a failure, not quietly replaced by another
// one.
void TestResources::missingTranslation() {
    QTranslator tr;
    QVERIFY(!tr.load(":/qm/Klingon.qm"));
}

void TestResources::soundClip() {
    const QByteArray pcm = readAll(":/file/aud.pcm");
    QCOMPARE(pcm.size(), 80000);
    // Samples are 16 bits, so 80000 bytes are 40000 samples. At 8000 a second that is five
    // seconds.
    const int n = pcm.size() / 2;
    // Reads the two bytes as little-endian whatever the order of the machine, and from an address
    // that need not be aligned.
    auto sample = [&](int i) { return int(qFromLittleEndian<qint16>(pcm.constData() + 2 * i)); };

    int peak = 0;
    double sumSquares = 0;
    for (int i = 0; i < n; ++i) {
        const int s = sample(i);
        peak = std::max(peak, std::abs(s));
        // The loudness is taken over the first 8000 samples, the first second; the fading rest
        // would pull the average down.
        if (i < 8000) sumSquares += double(s) * s;
    }
    // Decibels below full scale, where 0 is the largest possible sample. A peak of 16384 is half
    // of 32768, about -6 dB, and lies inside the window of -12 to -3.
    const double peakDb = 20 * std::log10(peak / 32768.0);
    const double rmsDb = 20 * std::log10(std::sqrt(sumSquares / 8000) / 32768.0);
    QVERIFY2(peakDb > -12 && peakDb < -3, qPrintable(QString::number(peakDb))); // no clipping
    QVERIFY2(rmsDb > -30, qPrintable(QString::number(rmsDb)));                  // not silent

    // Starts and ends quietly: no click at either edge.
    QVERIFY(std::abs(sample(0)) < 200);
    int tail = 0;
    // The last 400 samples are a twentieth of a second. The loudest of them must stay below a
    // hundredth of the clip's peak.
    for (int i = n - 400; i < n; ++i)
        tail = std::max(tail, std::abs(sample(i)));
    QVERIFY2(tail < peak / 100, qPrintable(QString::number(tail)));

    // Still sounding after two seconds: a chime, not a blip.
    double late = 0;
    for (int i = 16000; i < 24000; ++i)
        late += double(sample(i)) * sample(i);
    // -50 dB is an average of about 104 out of 32768: quiet, but still there during the third
    // second.
    QVERIFY(20 * std::log10(std::sqrt(late / 8000) / 32768.0) > -50);
}

void TestResources::icon_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    const QColor white(255, 255, 255), black(0, 0, 0);
    for (const char* n :
         {"arrow", "a1l",  "a1r",     "aud",       "dls",     "exm",  "pause",  "pin", "pin_on",
          "play",  "side", "side_on", "side_on_v", "txt",     "vid",  "volume", "min", "max",
          "norm",  "full", "close",   "search",    "refresh", "help", "grip"})
        QTest::newRow(n) << QString(n) << white;
    // The one black icon in the list, for use on light ground.
    QTest::newRow("arrow_b") << "arrow_b" << black;
    // White like the others, on the accent header; the yellow dot says the window is open.
    QTest::newRow("play_on") << "play_on" << QColor(0xFF, 0xD4, 0x00);
    QTest::newRow("pause_on") << "pause_on" << QColor(0xFF, 0xD4, 0x00);
    QTest::newRow("error") << "error" << QColor(0xFF, 0x5A, 0x5A);
    QTest::newRow("errory") << "errory" << QColor(0xFF, 0xCC, 0x00);
}

void TestResources::icon() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    const QString path = ":/img/" + name + ".svg";
    QSvgRenderer r(path);
    QVERIFY2(r.isValid(), qPrintable(path));
    // The icons share one 24 by 24 grid, so they come out at matching sizes when drawn into equal
    // boxes.
    QCOMPARE(r.viewBox(), QRect(0, 0, 24, 24));
    const QImage img = render(r, 48);
    const int lit = litPixels(img);
    // Of 2304 pixels more than 57 and fewer than 1728 must be lit, which rules out both an empty
    // picture and a filled square.
    QVERIFY2(lit > 48 * 48 / 40 && lit < 48 * 48 * 3 / 4, qPrintable(QString::number(lit)));
    const QColor c = strokeColour(img);
    // Each channel may be off by up to 7, since undoing the alpha of an edge pixel rounds.
    QVERIFY2(std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8 &&
                 std::abs(c.blue() - colour.blue()) < 8,
             qPrintable(c.name()));
    // Buttons build their icons from the same path through the SVG icon engine.
    QVERIFY(!QIcon(path).pixmap(16, 16).isNull());
}

// The volume control sets the waves by replacing these two pieces of text, so the file must hold
// each exactly once, spelled with the space and the semicolon. Tidying the SVG in an editor could
// break the control while the picture still looks right.
void TestResources::volumeWaves() {
    const QByteArray svg = readAll(":/img/volume.svg");
    QCOMPARE(svg.count("opacity: 1;"), 1);
    QCOMPARE(svg.count("opacity: 0;"), 1);
    // The first wave in the file is the one that starts out visible, and waveOpacities() in the
    // other test relies on that order.
    QVERIFY(svg.indexOf("opacity: 1;") < svg.indexOf("opacity: 0;"));
    // How the waves look at each level is the volume control's (tst_player_controls).
    QSvgRenderer r(svg);
    QVERIFY(r.isValid());
    // The file must also draw something as it stands, before a level is written into it.
    QVERIFY(litPixels(render(r, 96)) > 0);
}

void TestResources::skin_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("icon") << ":/skin/icon";
    QTest::newRow("logo") << ":/skin/logo";
}

void TestResources::skin() {
    QFETCH(QString, path);
    QSvgRenderer r(path);
    QVERIFY(r.isValid());
    // Loaded the ways the program shows them: as a picture and as an icon.
    const QPixmap pm(path);
    QVERIFY(!pm.isNull());
    const QImage img = QPixmap(path).scaled(110, 110).toImage();
    // At least an eighth of the 12100 pixels, about 1512, must be painted. This catches a file
    // that loads but draws next to nothing.
    QVERIFY(litPixels(img) > 110 * 110 / 8);
    QVERIFY(!QIcon(path).pixmap(32, 32).isNull());
}

void TestResources::spinArrows_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("up");
    QTest::newRow("up") << ":/img/arw_up.png" << QSize(10, 6) << true;
    // The 2x pictures have exactly twice the pixels each way, for screens with a doubled scale.
    QTest::newRow("up 2x") << ":/img/arw_up@2x.png" << QSize(20, 12) << true;
    QTest::newRow("down") << ":/img/arw_down.png" << QSize(10, 6) << false;
    QTest::newRow("down 2x") << ":/img/arw_down@2x.png" << QSize(20, 12) << false;
}

void TestResources::spinArrows() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, up);
    const QImage img(path);
    QCOMPARE(img.size(), size);
    QCOMPARE(strokeColour(img), QColor(Qt::white));
    // Adds up the alpha of one row, which grows with the width of the triangle there and also
    // counts soft edge pixels in part.
    auto rowAlpha = [&](int y) {
        int sum = 0;
        for (int x = 0; x < img.width(); ++x)
            sum += qAlpha(img.pixel(x, y));
        return sum;
    };
    // The wide end of the triangle is at the bottom for "up", at the top for "down".
    const int top = rowAlpha(0), bottom = rowAlpha(img.height() - 1);
    // The wide end must weigh more than four times the narrow one. If the bottom row is 10 opaque
    // pixels, 2550 in sum, the top row may reach 637. A picture stored upside down fails.
    QVERIFY2(up ? bottom > 4 * top : top > 4 * bottom,
             qPrintable(QString("%1 %2").arg(top).arg(bottom)));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
