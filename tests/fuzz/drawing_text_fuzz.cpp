// Feeds arbitrary bytes to the drawing reader the way Open does, then checks that a save reads
// back to the same drawing: what was read is written, encoded as a file is, decoded and read
// again, and written once more, and the two texts must be the same bytes. Nothing may crash,
// hang or trip a sanitizer on the way.
#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "document/DrawingFile.h"
#include "tools/ShapeFactory.h"

#include <cstdint>
#include <cstdio>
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
    std::string file = written;
    codepage::encodeFileText(file);
    codepage::decodeFileText(file);
    if (file != written) {
        std::fprintf(stderr, "the file encoding changed the text\n");
        std::abort();
    }
    try {
        const DrawingFile::Parsed again
            = DrawingFile::ParseDrawing(file, &tools::CreateObjectForKeyword);
        if (!again.scene)
            std::abort(); // what we write always starts with a header and a scene
        if (DrawingFile::DrawingText({}, *again.scene) != written) {
            std::fprintf(stderr, "a second save differs from the first\n");
            std::abort();
        }
    } catch (const ConversionError &e) {
        std::fprintf(stderr, "what was written does not read back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
