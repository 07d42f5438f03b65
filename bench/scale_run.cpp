// The editor on a very large drawing, step by step as a user goes: open (until the page is
// painted), Select All, a drag of everything, Undo. For each step, the wall time to the finished
// paint of the page widget (shown offscreen) and the process's resident memory after it and at
// its peak so far: bench_scale DRAWING.vemo
#include "document/lmnScene.h"
#include "page_widget.h"
#include "render/ShapeCache.h"

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

long residentKB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long peakKB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

using Run = bench::PageWidget;

// What the undo history and the page's kept shapes hold, of the resident memory.
void held(const Run &run)
{
    const double history
        = run.state.UndoHistory ? double(run.state.UndoHistory->memoryUsed()) / (1 << 20) : 0;
    const auto &shapes = run.control.PicCanvas().shapesKept();
    std::printf("%-22s %8s   %9.0f MB undo history %5.0f MB shapes kept\n", "", "", history,
        shapes ? double(shapes->bytesUsed()) / (1 << 20) : 0.0);
}

template <typename Step> void timed(const Run &run, const char *name, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-22s %8.2f s %9.0f MB resident %9.0f MB peak\n", name, seconds,
        double(residentKB()) / 1024, double(peakKB()) / 1024);
    held(run);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_scale DRAWING.vemo\n");
        return 2;
    }
    const std::string path
        = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    Run run;
    run.control.show();
    run.paint();
    std::printf("%-22s %8s   %9.0f MB resident\n", "start", "", double(residentKB()) / 1024);
    bool opened = false;
    timed(run, "open until painted", [&] {
        opened = run.editor.OpenDraw(path, QFileInfo(argv[1]).fileName().toStdString());
        run.paint();
    });
    if (!opened)
        return 1;
    timed(run, "Select All", [&] {
        run.control.SelectAllObject();
        run.paint();
    });
    const QPoint from = bench::topmostSolidShape(run.state.RootScene->SceneObjects());
    timed(run, "drag everything", [&] {
        run.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            run.mouse(QEvent::MouseMove, from + QPoint(3 * i, 0), Qt::LeftButton);
        run.paint();
        run.mouse(QEvent::MouseButtonRelease, from + QPoint(30, 0), Qt::NoButton);
        run.paint();
    });
    timed(run, "Undo", [&] {
        run.editor.Undo();
        run.paint();
    });
    timed(run, "UnSelect all", [&] {
        run.control.UnSelectAllObject();
        run.paint();
    });
    return 0;
}
