#pragma once
#include <QPalette>
#include <QString>
#include <functional>
#include <memory>

class Config;
class QApplication;
class QObject;
class QTranslator;
class QWidget;

// The program's start-up sequence and its pieces. `Run` is the whole of `main`; the
// pieces are public so that they can be driven one by one.
class Start final {
public:
    // Makes the program's objects, the main window among them, once the application,
    // database, configuration and translation are ready. Given by `main`, so that app/
    // needs nothing from the folders above it.
    using ProgramFactory = std::function<std::unique_ptr<QObject>()>;

    static int Run(int argc, char** argv, const ProgramFactory& makeProgram);

    // Process settings that must be made before the application object exists.
    static void PrepareProcess();
    // Before the first window: without the OpenGL surface (gpu off), windows draw with
    // raster alone, so the window system's OpenGL integration is never loaded. The OpenGL
    // surface turns it on again when it is made.
    static void PrepareWindows(bool gpu);
    // Fonts, identity, icon, palette and the global style sheet.
    static void SetupApplication(QApplication& app);
    static QPalette Palette();
    static QString StyleSheet();

    // The modal "DbErr." dialog shown when the database cannot be opened; returns its result.
    static int DatabaseFailure();

    // Asks for the interface language when none is stored yet, stores the answer and
    // derives the site address from it.
    static void SetLanguage(Config& config);
    // One entry of the "&"-separated list: the entry itself. Otherwise the learner picks
    // one in a dialog; the row current when it closes, however it closes, is the answer.
    static QString ChooseLanguage(const QString& list, const QString& defaultCode);
    // Loads and installs the translation of the language and sets the direction flag.
    static void InstallTranslation(QTranslator& translator, Config& config);

    Start() = delete;
};
