#include "base/ProgramFolder.h"
#include "base/UiServices.h"
#include "editor/AutoSave.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "shell/application.h"
#include "shell/frmlumeno.h"
#include "shell/qtuiservices.h"
#include "text/SymbolFonts.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <csignal>

int main(int argc, char **argv)
{
    // Past a file-size limit a save should fail with its message and keep the older file,
    // rather than end the program and lose the drawing.
    std::signal(SIGXFSZ, SIG_IGN);
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary Draw"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Qt's own dialogs work on any display, with or without a desktop around them.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tessary Draw, a vector drawing editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("A drawing (*.vemo) to open at start."));
    parser.process(app);

    // The symbol window lists the fonts folder: a first start fills it with the system's symbol
    // fonts.
    seedSymbolFonts(ProgramFolder::subFolder(QStringLiteral("fonts")));

    auto previous = installUiServices(std::make_unique<QtUiServices>());
    int status = 0;
    {
        EditorState state;
        frmLumeno window(state);
        // Gone before the window: a clean exit removes the recovery file.
        AutoSave autoSave(window.editor());
        // Crash protection that stops working is said to the user, not only to a log.
        QObject::connect(&autoSave, &AutoSave::protectionLost, &window, [](const QString &cause) {
            ui().messageBox("Unsaved changes cannot be kept for recovery after a crash: the "
                            "recovery file could not be written ("
                    + cause.toStdString() + ").\r\nSave the drawing to keep your work.",
                UiServices::Buttons::OK, UiServices::Icon::Warning, Editor::AppTitle);
        });
        app.onOutOfMemory = [&window] { window.editor().RecoverFromOutOfMemory(); };
        window.showAtStart();
        // Work an editor lost to a crash or a kill is offered back first.
        const bool restored = autoSave.offerRecovery();
        // A drawing named on the command line opens as File > Open would open it, with the same
        // messages when it cannot be read; a restored drawing is not dropped without asking.
        if (const QStringList files = parser.positionalArguments(); !files.isEmpty()) {
            const std::string path = QFileInfo(files.front()).absoluteFilePath().toStdString();
            if (restored)
                window.editor().OpenRecentFile(path);
            else
                window.editor().OpenFile(path);
        }
        status = QApplication::exec();
        app.onOutOfMemory = nullptr;
    }
    installUiServices(std::move(previous));
    return status;
}
