// orvshots: renders every screen of the program in one interface language, for the
// picture gallery (tools/shots.sh, `make shots`).
//   orvshots LANGUAGE OUT_DIR PACKAGE
// LANGUAGE names a translation (English, Farsi, Arabic, Kurdi); PACKAGE is the demo
// course's package (tools/make-demo-course.sh), imported into the program's data folder
// first. Run it with a fresh data folder and an X server (tests/run-with.sh --x --pulse).
// Exit status: 0 every screen drawn, 1 some could not be reached or show text that does
// not fit (fit-LANGUAGE.txt says which), 2 wrong arguments or no course. With
// ORV_SHOTS_MAIN set only the main screens are drawn.
#include "Gallery.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/Start.h"
#include "library/CourseLibrary.h"
#include "library/CoursePackage.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>
#include <cstdio>

namespace {
// Two more cards for the courses list: a name in a right-to-left script and a name too
// long for the card, neither with an outline.
void AddCards() {
    const struct {
        char key;
        const char* name;
        const char* desc;
    } cards[] = {
        {'\x61',
         "دورهٔ آزمایشی: آشنایی با پخش‌کننده و آزمون‌ها",
         "<p>توضیح کوتاه دوره با <b>متن پررنگ</b> و English words.</p>"},
        {'\x62',
         "A course whose name is far too long to fit on its card in the courses list at all",
         "<p>Its description runs over several lines as well, to show how a card wraps a "
         "long description below an elided name.</p>"},
    };
    for (const auto& card : cards) {
        CourseLibrary::Row row;
        row.lid = QByteArray(12, card.key);
        row.cid = QByteArray(12, card.key);
        row.digest = QByteArray(16, card.key);
        row.path = QString();
        row.info = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"_id", QString::fromLatin1(row.cid.toHex())},
                                      {"name", QString::fromUtf8(card.name)},
                                      {"desc", QString::fromUtf8(card.desc)}})
                .toJson(QJsonDocument::Compact));
        row.data = QStringLiteral("[]");
        CourseLibrary::Store(row, QJsonObject{});
    }
}
} // namespace

int main(int argc, char** argv) {
    Start::PrepareProcess();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: orvshots LANGUAGE OUT_DIR PACKAGE\n");
        return 2;
    }
    Start::SetupApplication(app);
    if (!Database::Open()) {
        std::fprintf(stderr, "orvshots: the database cannot be opened\n");
        return 2;
    }
    Config config;
    Start::PrepareWindows(config.vgpu);
    // As a learner who chose this language at the first start.
    config.SetLanguage(args[1]);
    Start::SetLanguage(config);
    QTranslator translator;
    Start::InstallTranslation(translator, config);

    QString error;
    QByteArray lid;
    QByteArray cid;
    if (!CoursePackage::Import(args[3], QString(), &error, &lid, &cid)) {
        std::fprintf(stderr, "orvshots: %s\n", qPrintable(error));
        return 2;
    }
    AddCards();

    int missing = 0;
    {
        Gallery gallery(args[1], args[2]);
        missing = gallery.Run(lid, cid);
    }
    return missing == 0 ? 0 : 1;
}
