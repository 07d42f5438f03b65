// Feeds arbitrary bytes to the font reader as a font file's bytes: nothing may crash, hang, trip
// a sanitizer or decode more than the reader's budget. There is no application object, so the
// reader leaves the system's font table alone and only our own reading is exercised.
#include "text/CFontPreview.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CFontPreview reader(0x0409);
    reader.readFontData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));

    if (reader.nameStrings().size() != reader.nameRecords().size())
        std::abort();
    int64_t decoded = 0;
    for (const QString &s : reader.nameStrings())
        decoded += s.size();
    // At most one character per raw byte read.
    if (decoded > CFontPreview::kNameBytesBudget)
        std::abort();
    if (!reader.ValidTrueTypeFile() && !reader.nameRecords().empty())
        std::abort();

    for (int id = 0; id < 8; ++id)
        (void)reader.GetNameString(id);
    (void)reader.FullName().size();
    (void)(reader.Bold() || reader.Italic() || reader.Underlined() || reader.StrikeOut());
    return 0;
}
