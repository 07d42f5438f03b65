#include "base/UiServices.h"
#include "editor/EditorState.h"
#include "shell/frmlumeno.h"
#include "shell/qtuiservices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary Draw"));
    // Qt's own dialogs work on any display, with or without a desktop around them.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto previous = installUiServices(std::make_unique<QtUiServices>());
    int status = 0;
    {
        EditorState state;
        frmLumeno window(state);
        window.showAtStart();
        status = QApplication::exec();
    }
    installUiServices(std::move(previous));
    return status;
}
