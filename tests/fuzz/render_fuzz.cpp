// Draws whatever the drawing reader accepts, on a page image and into a metafile, the way an
// export does. Run with a time limit per input (-timeout): a drawing that takes long to draw is
// a finding, as is a crash or a sanitizer report. The page is kept small so that the time is
// what the objects cost, not the page.
#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "document/DrawingFile.h"
#include "output/PageExport.h"
#include "tools/ShapeFactory.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_render";
    static char *argv[] = { name, nullptr };
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    std::string text(reinterpret_cast<const char *>(data), size);
    codepage::decodeFileText(text);
    DrawingFile::Parsed parsed;
    try {
        parsed = DrawingFile::ParseDrawing(text, &tools::CreateObjectForKeyword);
    } catch (const ConversionError &) {
        return 0;
    }
    if (!parsed.scene)
        return 0;
    const int width = std::clamp(parsed.width.value_or(640), 1, 640);
    const int height = std::clamp(parsed.height.value_or(480), 1, 480);
    for (const float zoom : { 1.0f, 4.0f }) {
        (void)output::RenderPageImage(*parsed.scene, width, height, zoom);
        (void)output::PageMetafile(*parsed.scene, width, height, zoom);
    }
    return 0;
}
