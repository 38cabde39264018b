// velq: makes and inspects course media cache files, and prints a course outline.
//   velq pack IN.mp4 OUT.velq [--variant 0..3] [--audio-only]
//   velq info FILE [--rows N]
//   velq verify FILE
//   velq outline DATA_FILE [--passed HEX[,HEX...]]
//   velq course build SOURCE.json OUT_DIR
//   velq course import PACKAGE [--storage DIR]
#include "CourseBuilder.h"
#include "CourseImporter.h"
#include "OutlinePrinter.h"
#include "VelqInspector.h"
#include "VelqPacker.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

extern "C" {
#include <libavutil/log.h>
}

namespace {
// Prints the help and returns 2, the exit status the text gives for wrong usage, so a caller can
// end with one "return Usage(err)".
int Usage(QTextStream& err) {
    err << "usage: velq pack IN.mp4 OUT.velq [--variant 0..3] [--audio-only]\n"
           "       velq info FILE [--rows N]\n"
           "       velq verify FILE\n"
           "       velq outline DATA_FILE [--passed HEX[,HEX...]]\n"
           "       velq course build SOURCE.json OUT_DIR\n"
           "       velq course import PACKAGE [--storage DIR]\n"
           "\n"
           "outline prints a course's data array as the course screen shows it, one line\n"
           "per row, fields separated by TAB (TAB, CR and LF in names print as spaces):\n"
           "  seg  -  SEGMENT_ID  NAME\n"
           "  TYPE  NUMBER  ID  PREREQUISITE_ID|-  open|closed  DURATION|-  SEGMENT_ID|-  NAME\n"
           "--passed names the exams taken as passed. Exit status: 0 done, 1 file not\n"
           "readable, 2 usage, 3 not a JSON array (nothing printed).\n"
           "\n"
           "course build makes a course package (course.json, cache files, data/) from a\n"
           "publisher's description; course import adds a package to the learner's library\n"
           "and copies its files into DIR (default: the course's folder in the data folder).\n"
           "Both exit 1 with the reason on failure; a failed import changes nothing."
        << Qt::endl;
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    // The application object must exist before arguments() is asked for the command line. mid(1)
    // below drops the program's own name.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    // Process-wide setting of libavutil: its messages below error level stay off the terminal.
    av_log_set_level(AV_LOG_ERROR);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return Usage(err);
    // Taking the command off the list leaves its own arguments, so the counts and indexes below
    // start at the first word after it. The check for an empty list above makes takeFirst valid.
    const QString command = args.takeFirst();

    if (command == QLatin1String("pack")) {
        VelqPacker::Options options;
        QStringList files;
        // Options may stand before, between or after the file names: "a.mp4 --variant 2 b.velq"
        // gives variant 2 and the files a.mp4 and b.velq. What matches no option is collected as a
        // file name.
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--audio-only")) {
                options.audioOnly = true;
            } else if (args[i] == QLatin1String("--variant") && i + 1 < args.size()) {
                bool ok = false;
                // ++i steps over the value so that the loop does not take it for a file name.
                // toInt clears ok for text that is no number, and 0 to 3 is the accepted range.
                options.variant = args[++i].toInt(&ok);
                if (!ok || options.variant < 0 || options.variant > 3) return Usage(err);
            } else {
                files << args[i];
            }
        }
        if (files.size() != 2) return Usage(err);
        // The returned text is empty on success; otherwise it is the reason, printed with exit
        // status 1.
        const QString fault = VelqPacker::Pack(files[0], files[1], options);
        if (!fault.isEmpty()) {
            err << "velq pack: " << fault << Qt::endl;
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("info") && !args.isEmpty()) {
        int rows = 10;
        // The order is fixed here: the file first, then optionally --rows and its number. Without
        // it 10 rows are asked for.
        if (args.size() == 3 && args[1] == QLatin1String("--rows"))
            rows = args[2].toInt();
        else if (args.size() != 1)
            return Usage(err);
        return VelqInspector::Info(args[0], rows, out, err);
    }
    if (command == QLatin1String("outline")) {
        QStringList files, passed;
        // --passed may be repeated and its lists add up. Empty parts are dropped, so "A1,,B2" adds
        // two entries.
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--passed") && i + 1 < args.size())
                passed += args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            else
                files << args[i];
        }
        if (files.size() != 1) return Usage(err);
        return OutlinePrinter::Print(files[0], passed, out, err);
    }
    if (command == QLatin1String("course") && !args.isEmpty()) {
        // The action comes off the list too, so "course build s.json out" leaves exactly the two
        // arguments that build wants.
        const QString action = args.takeFirst();
        if (action == QLatin1String("build") && args.size() == 2)
            return CourseBuilder::Build(args[0], args[1], out, err);
        if (action == QLatin1String("import")) {
            QString storage;
            QStringList files;
            for (int i = 0; i < args.size(); ++i) {
                if (args[i] == QLatin1String("--storage") && i + 1 < args.size())
                    storage = args[++i];
                else
                    files << args[i];
            }
            // With no file or several, import falls through to the usage text below, as an unknown
            // action does.
            if (files.size() == 1) return CourseImporter::Import(files[0], storage, out, err);
        }
        return Usage(err);
    }
    if (command == QLatin1String("verify") && args.size() == 1)
        return VelqInspector::Verify(args[0], out, err);
    // Unknown commands end here, and so do "info" without a file and "verify" with other than one
    // argument, because their conditions above include the count.
    return Usage(err);
}
