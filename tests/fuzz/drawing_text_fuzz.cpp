// Feeds arbitrary bytes to the drawing reader the way Open does, then writes what was read and
// reads that again: nothing may crash, hang or trip a sanitizer. (Writing is not always
// idempotent: some hand-made items, such as a "PolyDraw" path of another kind, are written in a
// form that reads back differently, as drawings always have been.)
#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "document/DrawingFile.h"
#include "tools/ShapeFactory.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
    const std::string written = DrawingFile::DrawingText({}, *parsed.scene);
    try {
        const DrawingFile::Parsed again
            = DrawingFile::ParseDrawing(written, &tools::CreateObjectForKeyword);
        if (!again.scene)
            std::abort(); // what we write always starts with a header and a scene
        (void)DrawingFile::DrawingText({}, *again.scene);
    } catch (const ConversionError &) {
        // A value written as text can fail to read back only for hand-made items.
    }
    return 0;
}
