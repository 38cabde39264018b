#include "app/Start.h"
#include "root/Root.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

int main(int argc, char** argv) {
    return Start::Run(argc, argv, [] {
        auto root = std::make_unique<Root>();
        // A course package handed over by the file manager (the desktop entry's argument),
        // once the window is up: it may have to say why the package cannot be added.
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1) {
            Root* program = root.get();
            const QString package = arguments.at(1);
            QTimer::singleShot(0, program, [program, package] { program->OpenPackage(package); });
        }
        return root;
    });
}
