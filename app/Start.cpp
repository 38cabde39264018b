/*
 * Brings the program up in a fixed order: process attributes, application object, fonts and style
 * sheet, database, configuration, language, translation, then the program object and the event
 * loop. Later steps lean on earlier ones: the configuration reads the open database, and the
 * stored language picks the translation. Configuration and translator are locals of Run and
 * outlive the program object, which is released first. If the database does not open, an error
 * dialog takes the program's place and its result becomes the exit code.
 */
#include "app/Start.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/WDialog.h"
#include "media/TraceTimes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTranslator>
#include <QWidget>

int Start::Run(int argc, char** argv, const ProgramFactory& makeProgram) {
    TraceTimes::Mark("main");
    PrepareProcess();
    QApplication app(argc, argv);
    TraceTimes::Mark("application made");
    SetupApplication(app);
    TraceTimes::Mark("fonts and style sheet set");

    // Must precede Config, whose constructor queries the default connection. Coming after the
    // style sheet, the failure dialog is styled too.
    if (!Database::Open()) return DatabaseFailure();

    Config config;
    // Has to come before SetLanguage, which may open the first window of a normal start, the
    // language dialog.
    PrepareWindows(config.vgpu);
    SetLanguage(config);
    QTranslator translator;
    InstallTranslation(translator, config);
    TraceTimes::Mark("database, configuration and translation ready");

    // Made after the translator is installed, so texts translated while it is constructed come out
    // in the chosen language.
    std::unique_ptr<QObject> program = makeProgram();
    TraceTimes::Mark("program made");
    const int result = app.exec();
    // The program's objects go first, then the translator and the application object.
    program.reset();
    return result;
}

// Runs before the QApplication object is made, because Qt takes the scaling and OpenGL attributes
// into account during its construction.
void Start::PrepareProcess() {
    // QThreads started from this thread without a priority of their own inherit this one.
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // Scale factors become whole numbers: a 125 % display is drawn at 1, a 150 % display at 2.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
}

// The setting is inverted: gpu false switches the attribute on, so the default of vgpu gives
// raster windows.
void Start::PrepareWindows(bool gpu) {
    // Read when each window is made, not when the application is: it can follow the
    // stored setting, which needs the database.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, !gpu);
}

void Start::SetupApplication(QApplication& app) {
    // A font that does not load is skipped; the style sheet then falls back.
    for (const char* font : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The name becomes part of the data folder that Database::Folder() returns, so it must be set
    // before Database::Open(). Changing it makes the program look in another folder, where the
    // learner's existing database is not found.
    QCoreApplication::setApplicationName(QLatin1String(Profile::AppName));
    QCoreApplication::setApplicationVersion(QLatin1String(Profile::AppVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon")));
    QApplication::setPalette(Palette());
    // Set on the application rather than on a window, so it also covers widgets made later,
    // including the dialogs of this start-up.
    app.setStyleSheet(StyleSheet());
}

QPalette Start::Palette() {
    QPalette palette;
    // Some Qt styles paint a shadow in the Light colour behind disabled text; alpha 0 makes that
    // shadow invisible and leaves the other roles alone.
    palette.setBrush(QPalette::Disabled, QPalette::Light, QBrush(QColor(0, 0, 0, 0)));
    return palette;
}

// Rules find widgets by class name or, after "#", by object name, so renaming either loses the
// rule without an error. Order matters between rules of equal weight, where the later one wins: a
// QTextBrowser is also a QTextEdit, and it has no border only because its rules stand after those
// for QTextEdit.
QString Start::StyleSheet() {
    const QString accent = QLatin1String(Profile::AccentColor);
    const QString sidebar = QLatin1String(Profile::SidebarColor);
    const QString heading = QLatin1String(Profile::HeadingColor);
    const QString text = QLatin1String(Profile::TextColor);
    const QString submit = QLatin1String(Profile::SubmitColor);
    const QString warning = QLatin1String(Profile::WarningColor);
    const QString sliderLight = QLatin1String(Profile::SliderLightColor);
    const QString sliderDark = QLatin1String(Profile::SliderDarkColor);

    // Selector and declarations, in order; the theme colours are pasted in as they are.
    const std::pair<const char*, QString> rules[] = {
        {"Win", "background: #000; border: 0px"},
        {"WSide", "background: " + sidebar},
        {"#SHead", "background: " + accent},
        {"#SHead QLabel", "color: #FFF; font-size: 17px; font-weight:bold"},
        {"QToolTip",
         "font-family: vqfont; font-size: 12px; background: #222; color: #FFF; padding: 2px"},
        {"QLabel, QPushButton, QCheckBox, QRadioButton",
         "color: " + text +
             "; font-family: vqfont; font-size: 14px; padding: 0; border: none; outline: none; "
             "margin: 0"},
        {"QCheckBox::indicator", "border: 2px solid " + text +
                                     "; border-radius: 3px; background-color: #EEE; width: "
                                     "10px; height: 10px; margin-left: 2px"},
        {"QCheckBox::indicator:checked", "background-color: " + accent},
        {"QGroupBox", "border: 0; padding: 0; margin: 0"},
        {"QRadioButton::indicator", "border: 2px solid " + text +
                                        "; border-radius: 7px; background-color: #FFF; width: "
                                        "10px; height: 10px"},
        {"QRadioButton::indicator::checked", "background-color: " + accent},
        {"QLineEdit, QTextEdit, QTimeEdit",
         "padding: 0px; font-family: vqfont; font-size: 14px; background: transparent; color: " +
             text + "; border: 1px solid #777; border-radius: 3px;"},
        {"QTimeEdit:focus, QLineEdit:focus, QTextEdit:focus", "border: 1px solid " + accent + ";"},
        {"QTimeEdit::up-arrow", "image: url(:/img/arw_up.png)"},
        {"QTimeEdit::down-arrow", "image: url(:/img/arw_down.png)"},
        {"#search QLineEdit", "border-top: 0; border-right: 0; border-left: 0px; border-bottom: "
                              "1px solid #FFF; border-radius: 0; color: #FFF; padding-bottom: 5px"},
        {"#search QLineEdit::focus", "border-top: 0; border-right: 0; border-left: 0px; "
                                     "border-bottom: 1px solid #FFF; border-radius: 0;"},
        {"QComboBox",
         "font-size: 14px; padding: 4px; border: 1px solid #999; background: #FFF; color: #444"},
        {"QComboBox:disabled", "background: #CCC; color: #777"},
        {"QComboBox::drop-down", "width: 28px; height: 28px; border: 0"},
        {"QComboBox::down-arrow", "image: url(:/img/arrow_b.svg); width: 12px; height: 12px"},
        {"QComboBox QAbstractItemView",
         "selection-background-color: " + accent +
             "; selection-color: #FFF; border: 1px solid #999; background: #FFF; color: #444"},
        {"QComboBox QAbstractItemView QScrollBar", "background: #FFF"},
        {"QComboBox QAbstractItemView QScrollBar::handle", "background: #888"},
        {"QScrollArea", "background: transparent"},
        {"QScrollArea > QWidget > QWidget", "background: transparent"},
        {"QScrollBar:horizontal", "height: 2px; margin: 0"},
        {"QScrollBar:vertical", "width: 2px; margin: 0"},
        {"QScrollBar::handle", "background: #777"},
        {"QScrollBar::add-line, QScrollBar::sub-line", "border: 0; height: 0"},
        {"QScrollBar::up-arrow, QScrollBar::down-arrow", "border: 0; width: 0; height: 0"},
        {"QScrollBar::add-page, QScrollBar::sub-page", "background: none"},
        {"QTextBrowser", "background: #FFF; color: #000; border: 0; padding-top: 10px"},
        {"QTextBrowser:focus", "border: 0"},
        {"QTextBrowser QScrollBar::handle", "background: " + accent},
        {"QSlider", "height: 12px"},
        {"QSlider::groove:horizontal", "background: #777; height: 2px"},
        {"QSlider::handle", "width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; "
                            "border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:1, "
                            "y2:1, stop:0 " +
                                sliderLight + ", stop:1 " + sliderDark + ")"},
        {"QSlider::handle:hover", "width: 12px; height: 12px"},
        {"QDialog", "background-color: #222"},
        {"QDialog > #head", "padding: 7px; border-bottom: 1px solid #000; background: #222"},
        {"QDialog > #btns", "background: #000; padding-top: 1px;"},
        {"QDialog > #btns QPushButton", "color: #FFF; padding: 7px 0 10px; background: #222;"},
        {"QDialog > #btns QPushButton::disabled", "color: #AAA"},
        {"QListWidget", "border: none; show-decoration-selected: 0; outline: 0; font-family: "
                        "vqfont; font-size: 15px; color: #FFF; background: transparent"},
        {"QListWidget:item", "border: none; outline: none; height: 35px; padding-left: 7px"},
        {"QListWidget:item:selected", "background: " + accent},
        {"QMenu", "background-color: #222; padding: 1px"},
        {"QMenu QFrame", "background-color: #222"},
        {"QMenu QLabel", "color: #FFF; padding: 4px 50px 6px 5px; font-family: vqfont"},
        {"QMenu QLabel:hover", "background: " + accent},
        {"QMenu::item", "color: #FFF; padding: 4px 50px 6px 5px; font-family: vqfont"},
        {"QMenu::item:selected", "background: " + accent},
        {"QSizeGrip", "image: url(:/img/grip.svg); width: 16px; height: 16px"},
        {"MError", "background: rgba(0, 0, 0, 80%)"},
        {"MError #Foot", "border-radius: 5px; background: #DDD"},
        {"MError #Btns", "border-radius: 5px; background: #000"},
        {"MError QPushButton",
         "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px"},
        {"MLoad", "background: rgba(0, 0, 0, 80%)"},
        {"MLoad QPushButton", "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: "
                              "#000; font-size: 13px; border-radius: 5px"},
        {"#Body", "background: #000"},
        {"#submit", "border-radius:5px; background: " + submit},
        {"#submit QLabel", "font-weight: bold; color: #FFF"},
        {"#reset", "background: " + warning +
                       "; font-weight: bold; color: #FFF; border-radius: 5px; padding-top: 3px; "
                       "padding-bottom: 6px; margin-top:15px"},
        {"#error", "color: " + warning},
        {"#main QLabel", "color: #FFF"},
        {"#sect", "border-bottom: 1px solid #777; font-size: 16px; font-weight:bold; "
                  "margin-bottom: 5px; color: " +
                      heading},
        {"#name", "font-size: 14px; color: " + heading},
        {"#time", "font-size: 11px; color: " + text},
        {"#desc", "font-size: 13px; color: " + text},
        {"#course #name", "font-size: 14px; font-weight: bold;"},
        {"#pub", "font-size: 13px; font-weight:bold; color: " + text},
        {"#size", "font-size: 13px; font-weight:bold; color: " + text},
        {"WSegment > #head > #name", "font-size: 15px; font-weight: bold"},
    };

    // The first entry becomes "Win { background: #000; border: 0px }" and a line break. The
    // closing brace ends the last declaration, so entries need no final semicolon.
    QString sheet;
    for (const auto& [selector, declarations] : rules)
        sheet +=
            QLatin1String(selector) + QStringLiteral(" { ") + declarations + QStringLiteral(" }\n");
    return sheet;
}

// Shows a modal message with one button and returns the dialog's result. No translator is
// installed yet, so translate() hands back the source texts "Close APP" and "DbErr." unchanged.
// exec() runs its own event loop, so app.exec() is not needed.
int Start::DatabaseFailure() {
    // On the heap: the button schedules the dialog's deletion, which a stack object
    // cannot survive.
    QPointer<WDialog> dialog = new WDialog();
    dialog->AddButton(QCoreApplication::translate("Start", "Close APP"));
    dialog->SetMessage(QStringLiteral("<div>") + QCoreApplication::translate("Start", "DbErr.") +
                           QStringLiteral("</div>"),
                       false);
    const int result = dialog->exec();
    // QPointer turns null once the dialog is destroyed, and deleting null does nothing; a dialog
    // still alive is deleted here, and its pending deletion event goes with it.
    delete dialog; // closed some other way: not scheduled for deletion
    return result;
}

// The question is put only while no language is stored; Config::SetLanguage then keeps the answer
// for later starts.
void Start::SetLanguage(Config& config) {
    if (config.plang.isEmpty())
        config.SetLanguage(ChooseLanguage(QLatin1String(Profile::Languages),
                                          QLatin1String(Profile::DefaultLanguage)));
    // Needed on every start, because the site address lives only in memory.
    Addresses::SetSite(config.plang);
}

// list holds language names joined by "&". The result is one of these names, and it also serves as
// the translation's file name and, by its first two letters, as the site path.
QString Start::ChooseLanguage(const QString& list, const QString& defaultCode) {
    const QStringList names = list.split(QLatin1Char('&'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // One language leaves nothing to ask. Past this line there are at least two names, which the
    // fallback row below depends on.
    if (names.size() == 1) return names.first();

    QPointer<WDialog> dialog = new WDialog();
    dialog->SetTitle(QLatin1String(Profile::AppName) + QStringLiteral(" Language"));
    auto* languages = new QListWidget();
    languages->addItems(names);
    dialog->SetBody(languages);

    // languageToString gives the English name, such as "German". Either key is compared with whole
    // entries of the list, case included, so a spelling that differs falls through to the
    // fallback.
    const QString key = defaultCode.isEmpty()
                            ? QLocale::languageToString(QLocale::system().language())
                            : defaultCode;
    bool matched = false;
    for (int row = 0; row < names.size(); ++row) {
        if (names[row] == key) {
            languages->setCurrentRow(row);
            matched = true;
        }
    }
    // Rows count from 0, so this selects the second name.
    if (!matched) languages->setCurrentRow(1);

    dialog->AddButton(QStringLiteral("Select"));
    // Read the answer when the dialog finishes, before its scheduled deletion can run.
    QString chosen;
    // QDialog emits finished for acceptance and rejection alike, so closing without the button
    // still takes the highlighted row. chosen is captured by reference and outlives the call to
    // exec(); with the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(dialog, &QDialog::finished, dialog, [&chosen, languages] {
        if (QListWidgetItem* item = languages->currentItem()) chosen = item->text();
    });
    dialog->exec();
    delete dialog;
    return chosen;
}

// Call it after SetLanguage, which fills plang: "German" leads to ":/qm/German.qm".
void Start::InstallTranslation(QTranslator& translator, Config& config) {
    // When ":/qm/<name>.qm" does not exist the loader retries without the ending,
    // which is the resource's name.
    translator.load(QStringLiteral(":/qm/") + config.plang + QStringLiteral(".qm"));
    // The application keeps a pointer and takes no ownership, so the translator must live as long
    // as texts are translated; that is why Run holds it.
    QCoreApplication::installTranslator(&translator);
    // The translation states its own writing direction under the source text "direction", so it
    // must be installed first. If it has no such entry, translate() returns "direction" itself and
    // ltr becomes false.
    config.ltr = QCoreApplication::translate("QObject", "direction") == QLatin1String("ltr");
}
