// tessary-convert: reads a drawing exactly as the editor's Open does and writes it as Save
// does, or describes it, without a window.
#include "cli/Convert.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts and images need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (cli::needsGuiApplication(args)) {
        QGuiApplication app(argc, argv);
        return cli::run(args);
    }
    return cli::run(args);
}
