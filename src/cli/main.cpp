// tessary-convert: reads a drawing exactly as the editor's Open does and writes it as Save
// does, or describes it, without a window.
#include "base/MemoryGuard.h"
#include "base/SafeFile.h"
#include "cli/Convert.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// Qt notes on every start that a headless machine has no runtime folder; that says nothing
// about the conversion, so it is not passed on. Every other message is.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    // Qt's painter splits large fills over threads and waits for all of them: when memory is
    // too short to start one, it would wait for ever. Out of memory ends the conversion instead.
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        std::fputs("Error: Out of memory\n", stderr);
        std::fflush(stderr);
        safefile::dropUnfinished();
        std::_Exit(1);
    }
}
} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietHandler);
    // Past a file-size limit a write should fail with its error, which we report and recover
    // from, rather than end the program with the file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every failure here ends in a message and a status: short of memory, the work is stopped
    // between objects while there is still room to report it.
    memoryguard::enable();
    // Fonts and images need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (cli::needsGuiApplication(args)) {
        QGuiApplication app(argc, argv);
        const int status = cli::run(args);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Tearing the application down asks fontconfig for its set-up only to free it: on a
        // page without text, that loads the whole font configuration and takes half the run.
        // Everything written is committed and closed by now. (Sanitized builds tear down, so
        // that leaks are still found.)
        std::fflush(nullptr);
        std::_Exit(status);
#else
        return status;
#endif
    }
    return cli::run(args);
}
