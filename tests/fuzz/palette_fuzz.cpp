// Feeds arbitrary bytes to the palette reader under both line rules: nothing may crash, hang or
// trip a sanitizer, and whatever is read must be a palette the bar can draw (n + 1 colours, each
// a plain 0x00BBGGRR value).
#include "base/PaletteFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (auto rule : { PaletteFile::LineRule::MergeBlanks, PaletteFile::LineRule::EveryBlank }) {
        const auto palette = PaletteFile::parse(text, rule);
        if (!palette)
            continue;
        if (palette->count < 0 || palette->colors.size() != size_t(palette->count) + 1)
            std::abort();
        for (OleColor c : palette->colors)
            if (c < 0 || c > 0xFFFFFF)
                std::abort();
    }
    return 0;
}
