/*
 * Checks the font reader: which names and style bits it takes from a file, which face it resolves,
 * when it adds the font to Qt's application fonts and when it takes it out again. Installed fonts
 * are compared with what fontTools reports from a Python child process; the edge cases use small
 * fonts built in memory. These go in either as bytes through readFontData or as scratch files
 * through setFontFile, the route used by the tests of faces and added fonts. Tests whose fonts or
 * tools aren't installed are skipped. The last part checks the mapping from a locale to its
 * Windows language identifier.
 */
#include "text/CFontPreview.h"
#include "text/WindowsLcid.h"

#include "common/test_env.h"
#include "text/font_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace fontbytes;

namespace {

// Used in two roles: as the system language a reader is built with, and as the language of
// Microsoft name records. A record is preferred when the two agree.
constexpr uint32_t kEnglishUS = 0x0409;
constexpr uint32_t kGerman = 0x0407;

// Both folders end in a slash because file names are appended directly.
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// Writes the bytes and gives the path, or an empty string if the file can't be opened or is
// written short. A name used again replaces the earlier contents, so the rows of one parameterized
// test share a single file.
QString scratchFile(const QString &name, const QByteArray &bytes)
{
    const QString dir = testenv::scratchDir() + QStringLiteral("/font-reader");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// An unreadable file gives an empty array, which callers take to mean that the font isn't
// installed.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True while Qt still holds a font under this id. The id is -1 when nothing was added, and an id
// that has been removed has no families left.
bool hasApplicationFont(int id)
{
    return id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty();
}

QString reportedFamily(const QString &name)
{
    QFont font;
    font.setFamilies({ name });
    // QFontInfo names the family actually matched. An unknown name comes back as some substitute,
    // so getting the same name back means the family is available.
    return QFontInfo(font).family();
}

} // namespace

// --- What fontTools reads from the same files -------------------------------------------------

namespace {

// A Python with fontTools, or empty. Debian's python3-fonttools lives in /usr/bin's Python,
// which another python3 earlier on PATH may not see.
QString pythonWithFontTools()
{
    // Searched once per process, as starting Python is slow. A failed search is remembered as
    // well.
    static const QString found = [] {
        for (const QString &python :
            { QStringLiteral("python3"), QStringLiteral("/usr/bin/python3") }) {
            QProcess p;
            p.start(python, { QStringLiteral("-c"), QStringLiteral("import fontTools") });
            // waitForFinished is also false when the program couldn't be started. The exit code
            // has a meaning only after a normal exit, so that is tested first.
            if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit
                && p.exitCode() == 0)
                return python;
        }
        return QString();
    }();
    return found;
}

// With -c, the first extra argument is sys.argv[1], here the font path. Each name record is
// printed as a five-element array that the test reads by position, so the order must match there.
// Undecodable bytes are replaced rather than ending the script with an error.
const char kFontToolsScript[] = R"(
import json, sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], lazy=True)
names = [[n.platformID, n.platEncID, n.langID, n.nameID, n.toUnicode(errors="replace")]
         for n in f["name"].names]
print(json.dumps({"names": names, "fsSelection": f["OS/2"].fsSelection,
                  "magic": f["head"].magicNumber,
                  "family": f["name"].getDebugName(1), "full": f["name"].getDebugName(4)}))
)";

// Gives nothing on a timeout, a non-zero exit or output that isn't a JSON object, so the caller
// can tell a failed run from a font with few names.
std::optional<QJsonObject> fontToolsView(const QString &python, const QString &file)
{
    QProcess p;
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kFontToolsScript), file });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Looks at UTF-16 units, so both halves of a surrogate pair count as non-ASCII. An empty string
// passes.
bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

struct RealFontCase
{
    const char *name;
    // Points to one of the two folder strings above, which have to be defined before the table.
    const QString *folder;
    const char *file;
};

const RealFontCase kRealFonts[] = {
    { "LiberationSansRegular", &kLiberation, "LiberationSans-Regular.ttf" },
    { "LiberationSansBoldItalic", &kLiberation, "LiberationSans-BoldItalic.ttf" },
    { "LiberationSerifItalic", &kLiberation, "LiberationSerif-Italic.ttf" },
    { "LiberationMonoBold", &kLiberation, "LiberationMono-Bold.ttf" },
    { "DejaVuSans", &kDejaVu, "DejaVuSans.ttf" },
    { "DejaVuSansBold", &kDejaVu, "DejaVuSans-Bold.ttf" },
    { "DejaVuSerif", &kDejaVu, "DejaVuSerif.ttf" },
    { "DejaVuSansMono", &kDejaVu, "DejaVuSansMono.ttf" },
};

class RealFontTest : public ::testing::TestWithParam<RealFontCase>
{
};

} // namespace

// Every name record, its string, fsSelection and the English family and full names read as
// fontTools reads them; the installed family is found under its own name and nothing is added.
TEST_P(RealFontTest, ReadsWhatFontToolsReads)
{
    const RealFontCase &c = GetParam();
    const QString path = *c.folder + QLatin1String(c.file);
    // A font missing from this machine skips the row instead of failing it.
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "not installed: " << path.toStdString();
    const QString python = pythonWithFontTools();
    if (python.isEmpty())
        GTEST_SKIP() << "no Python with fontTools (python3-fonttools)";
    const std::optional<QJsonObject> expected = fontToolsView(python, path);
    // Python has already imported fontTools at this point, so a failure here concerns this font
    // file and isn't skipped.
    ASSERT_TRUE(expected.has_value()) << "fontTools could not read " << path.toStdString();

    CFontPreview reader(kEnglishUS);
    reader.setFontFile(path);
    EXPECT_EQ(reader.FontFile(), path);
    // The value is the magic number that the TrueType format prescribes for the head table.
    EXPECT_EQ(reader.ValidTrueTypeFile(), (*expected)["magic"].toInteger() == 0x5F0F3CF5);

    const QJsonArray names = (*expected)["names"].toArray();
    // The loop walks both lists with one index, so the counts must agree first. The order has to
    // agree too, record by record.
    ASSERT_EQ(reader.nameRecords().size(), size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QJsonArray n = names[k].toArray();
        const CFontPreview::NameRecord &r = reader.nameRecords()[size_t(k)];
        SCOPED_TRACE(testing::Message() << "name record " << k);
        EXPECT_EQ(r.platformID, n[0].toInt());
        EXPECT_EQ(r.encodingID, n[1].toInt());
        EXPECT_EQ(r.languageID, n[2].toInt());
        EXPECT_EQ(r.nameID, n[3].toInt());
        const QString text = n[4].toString();
        // Macintosh strings are Mac Roman to fontTools and the system code page to the reader;
        // they agree on ASCII.
        if (r.platformID != 1 || isAscii(text)) {
            EXPECT_EQ(reader.nameStrings()[size_t(k)].toStdString(), text.toStdString());
        }
    }

    // Bit 0 (0x01) is italic and bit 5 (0x20) is bold, so 0x21 would mean bold italic.
    const int fsSelection = (*expected)["fsSelection"].toInt();
    EXPECT_EQ(reader.fsSelection(), fsSelection);
    EXPECT_EQ(reader.Italic(), (fsSelection & 0x01) != 0);
    EXPECT_EQ(reader.Bold(), (fsSelection & 0x20) != 0);
    EXPECT_EQ(reader.FamilyName(), (*expected)["family"].toString());
    EXPECT_EQ(reader.FullName(), (*expected)["full"].toString());

    EXPECT_TRUE(reader.Installed());
    EXPECT_EQ(reader.FaceName(), reader.FamilyName());
    // -1 means that no application font was added; the installed one is used as it is.
    EXPECT_EQ(reader.applicationFontId(), -1);
}

INSTANTIATE_TEST_SUITE_P(FontReader, RealFontTest, ::testing::ValuesIn(kRealFonts),
    [](const auto &row) { return std::string(row.param.name); });

// --- Name strings -----------------------------------------------------------------------------

namespace {

struct LanguageCase
{
    const char *name;
    // The language the reader is told the system uses, not one stored in the file.
    uint32_t systemLcid;
    const char *expected;
};

// The file holds German, US English and 0x040C, in that order. 0x0411 matches none of them, so the
// last one, "Famille", is expected. The German row shows that a match wins even when it comes
// first.
const LanguageCase kLanguageCases[] = {
    { "SystemLanguageGerman", kGerman, "Deutsche Familie" },
    { "SystemLanguageEnglish", kEnglishUS, "English Family" },
    { "SystemLanguageIsTheLastMicrosoftOne", 0x040C, "Famille" },
    { "NoMicrosoftStringInTheSystemLanguage", 0x0411, "Famille" },
};

class NameLanguageTest : public ::testing::TestWithParam<LanguageCase>
{
};

} // namespace

// Macintosh strings come first in the file; the Microsoft string of the system language wins,
// else the last Microsoft string.
TEST_P(NameLanguageTest, PicksTheMicrosoftStringOfTheSystemLanguage)
{
    const LanguageCase &c = GetParam();
    const QString path = scratchFile(QStringLiteral("languages.ttf"),
        font({ mac(1, "Mac Family"), mac(4, "Mac Full"),
            microsoft(kGerman, 1, QStringLiteral("Deutsche Familie")),
            microsoft(kEnglishUS, 1, QStringLiteral("English Family")),
            microsoft(0x040C, 1, QStringLiteral("Famille")) }));
    CFontPreview reader(c.systemLcid);
    reader.setFontFile(path);
    ASSERT_TRUE(reader.ValidTrueTypeFile());
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(reader.FamilyName().toStdString(), c.expected);
    // No Microsoft full name: the first string of another platform.
    EXPECT_EQ(reader.FullName(), QStringLiteral("Mac Full"));
}

INSTANTIATE_TEST_SUITE_P(FontReader, NameLanguageTest, ::testing::ValuesIn(kLanguageCases),
    [](const auto &row) { return std::string(row.param.name); });

// Without a Microsoft string the first one counts, not the last: "First" wins over the later
// Macintosh string and over the Unicode one.
TEST(FontReader, OtherPlatformsGiveTheirFirstString)
{
    CFontPreview reader(kEnglishUS);
    // In the braces: platform, encoding, language, name ID and the raw string bytes. readFontData
    // takes the font from memory, so no scratch file is needed.
    reader.readFontData(font(
        { mac(1, "First"), mac(1, "Second"), { 0, 3, 0, 1, utf16be(QStringLiteral("Unicode")) } }));
    EXPECT_EQ(reader.FamilyName(), QStringLiteral("First"));
    EXPECT_EQ(reader.Copyright(), QString());
}

namespace {

struct DecodeCase
{
    const char *name;
    Name record;
    QString expected;
};

// The UTF-16 rows pass a length because a plain C string would end at the first zero byte: five
// letters are 10 bytes. In the Macintosh row, byte 0xE9 becomes U+00E9 and 0x80 becomes U+20AC, as
// in Windows-1252. The 5-byte row has two whole units and a leftover byte, which is dropped. For
// platform 2, a leading zero byte selects UTF-16; otherwise each byte is one character.
const DecodeCase kDecodeCases[] = {
    { "Utf16BigEndian", { 3, 1, 0x0409, 1, QByteArray("\0A\0r\0i\0a\0l", 10) },
        QStringLiteral("Arial") },
    { "MacintoshSingleByte", { 1, 0, 0, 1, QByteArray("Caf\xE9 \x80") },
        QStringLiteral(u"Caf\u00E9 \u20AC") },
    // Microsoft strings are UTF-16 even when their first character is not Latin-1.
    { "MicrosoftChinese", { 3, 1, 0x0409, 1, utf16be(QStringLiteral(u"\u5B8B\u4F53")) },
        QStringLiteral(u"\u5B8B\u4F53") },
    { "OddLastByteIsNoCharacter", { 3, 1, 0x0409, 1, QByteArray("\0A\0r\0", 5) },
        QStringLiteral("Ar") },
    { "OtherPlatformLeadingZeroIsUtf16", { 2, 1, 0, 1, QByteArray("\0X\0Y", 4) },
        QStringLiteral("XY") },
    { "OtherPlatformSingleByte", { 2, 0, 0, 1, QByteArray("XY") }, QStringLiteral("XY") },
    { "EmptyRecord", { 3, 1, 0x0409, 1, QByteArray() }, QString() },
};

class NameDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

} // namespace

TEST_P(NameDecodeTest, DecodesTheString)
{
    const DecodeCase &c = GetParam();
    CFontPreview reader(kEnglishUS);
    reader.readFontData(font({ c.record }));
    // Holds for the empty record too: its string is empty but still has its place in the list.
    ASSERT_EQ(reader.nameStrings().size(), 1u);
    // Each row uses name ID 1, so the decoded text comes back as the family name.
    EXPECT_EQ(reader.FamilyName().toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(FontReader, NameDecodeTest, ::testing::ValuesIn(kDecodeCases),
    [](const auto &row) { return std::string(row.param.name); });

// --- Style bits -------------------------------------------------------------------------------

namespace {

struct StyleCase
{
    const char *name;
    // Bit 0 is italic, 1 underlined, 4 struck out and 5 bold. 0x0021 sets bits 0 and 5, 0x0012
    // bits 1 and 4. 0x0040 is bit 6, which sets none of the four flags.
    uint16_t fsSelection;
    bool italic, underlined, strikeOut, bold;
};

const StyleCase kStyleCases[] = {
    { "BoldItalic0x0021", 0x0021, true, false, false, true },
    { "UnderlinedStrikeOut0x0012", 0x0012, false, true, true, false },
    { "Regular0x0040", 0x0040, false, false, false, false },
    { "AllBits0xFFFF", 0xFFFF, true, true, true, true },
};

class StyleBitsTest : public ::testing::TestWithParam<StyleCase>
{
};

} // namespace

TEST_P(StyleBitsTest, ComeFromFsSelection)
{
    const StyleCase &c = GetParam();
    const QString path = scratchFile(QStringLiteral("style.ttf"),
        font({ microsoft(kEnglishUS, 1, QStringLiteral("Tessary Style")) }, c.fsSelection));
    CFontPreview reader(kEnglishUS);
    reader.setFontFile(path);
    EXPECT_EQ(reader.Italic(), c.italic);
    EXPECT_EQ(reader.Underlined(), c.underlined);
    EXPECT_EQ(reader.StrikeOut(), c.strikeOut);
    EXPECT_EQ(reader.Bold(), c.bold);
}

INSTANTIATE_TEST_SUITE_P(FontReader, StyleBitsTest, ::testing::ValuesIn(kStyleCases),
    [](const auto &row) { return std::string(row.param.name); });

// --- Validity, truncation, hostile files ------------------------------------------------------

TEST(FontReader, AWrongHeadMagicGivesNoNamesAndNoFace)
{
    // Apart from the magic number, the file offers a family name and the bold and italic bits. The
    // empty answers below therefore come from the failed check, not from missing data.
    const QString path = scratchFile(QStringLiteral("badmagic.ttf"),
        sfnt({ { "head", head(0x12345678) },
            { "name", name({ microsoft(kEnglishUS, 1, QStringLiteral("DejaVu Sans")) }) },
            { "OS/2", os2(0x0021) } }));
    CFontPreview reader(kEnglishUS);
    reader.setFontFile(path);
    EXPECT_FALSE(reader.ValidTrueTypeFile());
    EXPECT_EQ(reader.FamilyName(), QString());
    EXPECT_EQ(reader.FaceName(), QString());
    EXPECT_FALSE(reader.Bold());
    EXPECT_EQ(reader.applicationFontId(), -1);
}

// Cut anywhere, a font reads up to the cut and no further.
TEST(FontReader, ATruncatedFileStopsWhereItEnds)
{
    const QByteArray whole = font({ microsoft(kEnglishUS, 1, QStringLiteral("Tessary Family")),
                                      microsoft(kEnglishUS, 4, QStringLiteral("Tessary Full")) },
        0x0021);
    // A table's directory record holds its offset at byte 8. The magic number fills bytes 12 to 15
    // of head, so it is complete 16 bytes into the table.
    const qsizetype headEnd = qsizetype(get32(whole, tableRecord(whole, "head") + 8)) + 16;
    // fsSelection fills bytes 62 and 63 of the OS/2 table, so 64 bytes of it are needed.
    const qsizetype fsSelectionEnd = qsizetype(get32(whole, tableRecord(whole, "OS/2") + 8)) + 64;
    CFontPreview reader(kEnglishUS);
    // Runs from an empty array to the whole font, with the same reader throughout, so each reading
    // also has to replace the result of the one before. At a cut of headEnd - 1, one byte of the
    // magic number is missing and the font must count as invalid.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        reader.readFontData(whole.left(cut));
        EXPECT_EQ(reader.ValidTrueTypeFile(), cut >= headEnd);
        EXPECT_LE(reader.nameRecords().size(), 2u);
        EXPECT_EQ(reader.Bold(), cut >= fsSelectionEnd);
    }

    // Cut inside the second string: the first string stays, the rest is not read.
    const qsizetype nameTable = qsizetype(get32(whole, tableRecord(whole, "name") + 8));
    // Skips the 6-byte header, two 12-byte records and the 14 letters of "Tessary Family" at 2
    // bytes each: 6 + 24 + 28 = 58 bytes into the table. Cutting 5 bytes further leaves a piece of
    // the second string's 24 bytes.
    const qsizetype secondString = nameTable + 6 + 2 * 12 + 2 * 14;
    const QString path = scratchFile(QStringLiteral("truncated.ttf"), whole.left(secondString + 5));
    reader.setFontFile(path);
    EXPECT_TRUE(reader.ValidTrueTypeFile());
    EXPECT_EQ(reader.FamilyName(), QStringLiteral("Tessary Family"));
    EXPECT_EQ(reader.FullName(), QString());
    // The whole font is bold, so this relies on the builder placing the OS/2 data behind the cut.
    EXPECT_FALSE(reader.Bold());
}

// 65535 records of 65535 bytes each, all at the same place: 4 GB if every one were decoded.
TEST(FontReader, NameStringsStayWithinTheirBudget)
{
    // The header is three 16-bit values: format 0, 65535 records and a string area that starts at
    // offset 0 of the table itself.
    QByteArray table;
    put16(table, 0);
    put16(table, 0xFFFF);
    put16(table, 0); // the strings overlap the records; the format does not forbid it
    for (int k = 0; k < 0xFFFF; ++k) {
        // Platform, encoding, language, name ID, length and offset. The table grows to 6 + 65535 *
        // 12 = 786426 bytes, so a string of 65535 bytes at offset 0 lies fully inside it and can't
        // be refused for its range.
        for (uint32_t field : { 3u, 1u, 0x0409u, 1u, 0xFFFFu, 0u })
            put16(table, field);
    }
    CFontPreview reader(kEnglishUS);
    reader.readFontData(sfnt({ { "head", head() }, { "name", table } }));
    EXPECT_TRUE(reader.ValidTrueTypeFile());
    // The limit applies to the decoded strings; the records themselves are all kept.
    EXPECT_EQ(reader.nameRecords().size(), 0xFFFFu);
    int64_t decodedBytes = 0;
    // QString holds two bytes per unit. A fully decoded string here has 32767 units, or 65534
    // bytes, as the odd last byte makes no character.
    for (const QString &s : reader.nameStrings())
        decodedBytes += 2 * s.size();
    // Without this, a reader that decoded nothing at all would pass the limit below.
    EXPECT_GT(decodedBytes, 0);
    EXPECT_LE(decodedBytes, CFontPreview::kNameBytesBudget);
}

// A directory that names every table "name" costs one reading of the first one.
TEST(FontReader, RepeatedTablesAreReadOnce)
{
    // The first name table differs from the 2000 that follow, so the family name shows which one
    // was used.
    std::vector<Table> tables = { { "head", head() },
        { "name", name({ microsoft(kEnglishUS, 1, QStringLiteral("First")) }) } };
    for (int i = 0; i < 2000; ++i)
        tables.push_back({ "name", name({ microsoft(kEnglishUS, 1, QStringLiteral("Later")) }) });
    CFontPreview reader(kEnglishUS);
    reader.readFontData(sfnt(tables));
    EXPECT_EQ(reader.FamilyName(), QStringLiteral("First"));
}

// --- Face names and the font table ------------------------------------------------------------

namespace {

struct FaceCase
{
    const char *name;
    const char *family;
    const char *subFamily;
    const char *fullName;
    const char *expectedFace; // "" when none is known
};

// The first three rows each leave one way to a known face: the family alone, family and subfamily
// joined by a space ("DejaVu" and "Sans"), or the full name. The other names in those rows are
// meant to be unknown, so a match can't come from the wrong one.
const FaceCase kFaceCases[] = {
    { "FamilyKnown", "DejaVu Sans", "Book", "Tessary Full", "DejaVu Sans" },
    { "FamilyAndSubfamilyKnown", "DejaVu", "Sans", "Tessary Full", "DejaVu Sans" },
    { "OnlyTheFullNameKnown", "Tessary No Such Family", "Regular", "DejaVu Sans", "DejaVu Sans" },
    { "CaseMatters", "dejavu sans", "Book", "DEJAVU SANS", "" },
    // Qt reports a family that two foundries provide as "Family [Foundry]".
    { "FoundryIsNoPartOfTheFace", "Nimbus Sans", "Regular", "Tessary Full", "Nimbus Sans" },
};

class FaceNameTest : public ::testing::TestWithParam<FaceCase>
{
};

} // namespace

// A font whose face the system knows is not added to the font table.
TEST_P(FaceNameTest, ResolvesAgainstTheSystemFonts)
{
    const FaceCase &c = GetParam();
    // Rows that expect no face have an empty string here and are never skipped.
    if (*c.expectedFace && !QFontDatabase::hasFamily(QString::fromUtf8(c.expectedFace)))
        GTEST_SKIP() << c.expectedFace << " is not installed";
    const QString path = scratchFile(QStringLiteral("face.ttf"),
        font({ microsoft(kEnglishUS, 1, QString::fromUtf8(c.family)),
            microsoft(kEnglishUS, 2, QString::fromUtf8(c.subFamily)),
            microsoft(kEnglishUS, 4, QString::fromUtf8(c.fullName)) }));
    CFontPreview reader(kEnglishUS);
    reader.setFontFile(path);
    EXPECT_EQ(reader.FaceName().toStdString(), c.expectedFace);
    // The reader counts as installed exactly when a face is expected.
    EXPECT_EQ(reader.Installed(), *c.expectedFace != '\0');
    // The hand-made file has no glyphs, so the system refuses it when it is not known.
    EXPECT_EQ(reader.applicationFontId(), -1);
}

INSTANTIATE_TEST_SUITE_P(FontReader, FaceNameTest, ::testing::ValuesIn(kFaceCases),
    [](const auto &row) { return std::string(row.param.name); });

namespace {

// DejaVu Sans under a family name the system does not have.
QString unknownRealFont(const QString &fileName, const QString &family)
{
    // Starts from a real font because the system has to accept it, which takes glyphs. Only the
    // name table is replaced.
    const QByteArray dejaVu = fileBytes(kDejaVu + QStringLiteral("DejaVuSans.ttf"));
    if (dejaVu.isEmpty())
        return {};
    // Name IDs 1, 2, 4 and 6 are family, subfamily, full name and PostScript name. Callers pass
    // different families and file names, so their fonts don't get mixed up.
    return scratchFile(fileName,
        withTable(dejaVu, "name",
            name({ microsoft(kEnglishUS, 1, family),
                microsoft(kEnglishUS, 2, QStringLiteral("Regular")),
                microsoft(kEnglishUS, 4, family + QStringLiteral(" Regular")),
                microsoft(kEnglishUS, 6, QStringLiteral("TessaryProbe-Regular")) })));
}

} // namespace

TEST(FontReader, AddsAnUnknownFontForAsLongAsItHoldsIt)
{
    const QString family = QStringLiteral("Tessary Probe Sans");
    const QString path = unknownRealFont(QStringLiteral("probe.ttf"), family);
    if (path.isEmpty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // If the system already knew this family, the reader wouldn't add the font and the checks
    // below would prove nothing.
    ASSERT_NE(reportedFamily(family), family);

    // Declared outside the block so that the id can still be looked up after the reader is
    // destroyed.
    int id = -1;
    {
        CFontPreview reader;
        reader.setFontFile(path);
        EXPECT_TRUE(reader.ValidTrueTypeFile());
        EXPECT_FALSE(reader.Installed());
        EXPECT_EQ(reader.FaceName(), family);
        id = reader.applicationFontId();
        EXPECT_TRUE(hasApplicationFont(id));
        // The added font is now visible to the whole process, not just through the reader.
        EXPECT_EQ(reportedFamily(family), family);

        // Another file: the first font leaves the table before the second is read.
        reader.setFontFile(kDejaVu + QStringLiteral("DejaVuSans.ttf"));
        EXPECT_FALSE(hasApplicationFont(id));
        EXPECT_EQ(reader.FaceName(), QStringLiteral("DejaVu Sans"));
        reader.setFontFile(path);
        // Read again, since adding the font a second time may give it another id.
        id = reader.applicationFontId();
        EXPECT_TRUE(hasApplicationFont(id));
    }
    EXPECT_FALSE(hasApplicationFont(id));
    // Once the reader is gone, a request for the family gets a substitute again.
    EXPECT_NE(reportedFamily(family), family);
}

namespace {

enum class NotAFile { Folder, Missing, Fifo };

struct NotAFileCase
{
    const char *name;
    NotAFile kind;
};

const NotAFileCase kNotAFileCases[] = {
    { "Folder", NotAFile::Folder },
    { "MissingFile", NotAFile::Missing },
    // Opening a pipe would wait for a writer.
    { "Fifo", NotAFile::Fifo },
};

class NotAFileTest : public ::testing::TestWithParam<NotAFileCase>
{
};

} // namespace

// Assigning a path that is not a file only unloads: the reader keeps its file.
TEST_P(NotAFileTest, OnlyUnloadsThePreviousFont)
{
    // A family of its own, so that a font from another test can't stand in for this one.
    const QString family = QStringLiteral("Tessary Folder Probe");
    const QString path = unknownRealFont(QStringLiteral("folderprobe.ttf"), family);
    if (path.isEmpty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    CFontPreview reader;
    reader.setFontFile(path);
    const int id = reader.applicationFontId();
    ASSERT_TRUE(hasApplicationFont(id));

    QString other = path + QStringLiteral(".other");
    // A pipe left by an earlier run would make mkfifo fail, and the Missing row needs the path to
    // be absent. The result is ignored because there is usually nothing to remove.
    QFile::remove(other);
    switch (GetParam().kind) {
    case NotAFile::Folder:
        // The folder that holds the loaded font: it exists, but isn't a file.
        other = QFileInfo(path).absolutePath();
        break;
    case NotAFile::Missing:
        break;
    case NotAFile::Fifo:
        // encodeName turns the path into the bytes the file system expects. 0600 lets only the
        // owner read and write.
        ASSERT_EQ(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
        break;
    }
    reader.setFontFile(other);
    // The old path stays although the names, the face and the added font of that file are gone.
    // Code that needs to know whether a font is loaded can't go by FontFile.
    EXPECT_EQ(reader.FontFile(), path);
    EXPECT_EQ(reader.FaceName(), QString());
    EXPECT_FALSE(reader.ValidTrueTypeFile());
    EXPECT_EQ(reader.applicationFontId(), -1);
    EXPECT_FALSE(hasApplicationFont(id));
}

INSTANTIATE_TEST_SUITE_P(FontReader, NotAFileTest, ::testing::ValuesIn(kNotAFileCases),
    [](const auto &row) { return std::string(row.param.name); });

// A font the system accepts but whose face cannot be resolved (here it has no names) still
// leaves the font table with the reader.
TEST(FontReader, RemovesAnAddedFontWhoseFaceWasNotResolved)
{
    const QByteArray dejaVu = fileBytes(kDejaVu + QStringLiteral("DejaVuSans.ttf"));
    if (dejaVu.isEmpty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // With its tag changed, the name table can't be found, while the glyph tables stay as they
    // were.
    const QString path = scratchFile(
        QStringLiteral("tessary-nameless.ttf"), withTagRenamed(dejaVu, "name", "xame"));
    int id = -1;
    {
        CFontPreview reader;
        reader.setFontFile(path);
        EXPECT_TRUE(reader.ValidTrueTypeFile());
        EXPECT_EQ(reader.FamilyName(), QString());
        EXPECT_EQ(reader.FaceName(), QString());
        id = reader.applicationFontId();
        // GTEST_SKIP returns from the test here; the reader is still destroyed on the way out.
        if (!hasApplicationFont(id))
            GTEST_SKIP() << "the system does not take a font without names";
    }
    // Removal has to depend on the id alone. If it depended on a face name, this font would stay
    // behind.
    EXPECT_FALSE(hasApplicationFont(id));
}

// Nothing of one file lives on into the next: an installed font followed by an invalid file.
TEST(FontReader, ANewFileStartsFromNothing)
{
    const QString liberation = kLiberation + QStringLiteral("LiberationSans-Bold.ttf");
    if (!QFileInfo::exists(liberation))
        GTEST_SKIP() << "Liberation Sans is not installed";
    CFontPreview reader;
    reader.setFontFile(liberation);
    // The first file must leave a face and a bold flag set; otherwise the empty answers after the
    // second file would show nothing.
    ASSERT_EQ(reader.FaceName(), QStringLiteral("Liberation Sans"));
    ASSERT_TRUE(reader.Bold());

    // This path is an ordinary file, so it is taken as the new font and then found invalid, unlike
    // the folder, missing path and pipe above.
    reader.setFontFile(scratchFile(QStringLiteral("notafont.ttf"), QByteArray("not a font")));
    EXPECT_FALSE(reader.ValidTrueTypeFile());
    EXPECT_FALSE(reader.Installed());
    EXPECT_EQ(reader.FaceName(), QString());
    EXPECT_EQ(reader.FullName(), QString());
    EXPECT_FALSE(reader.Bold());
}

// --- The system language ----------------------------------------------------------------------

namespace {

struct LcidCase
{
    const char *name;
    const char *locale;
    // The low 10 bits name the language and the bits above them the regional variant: 0x0407 and
    // 0x0807 are both language 7, with variants 1 and 2.
    uint32_t lcid;
};

// Languages with two rows guard against a mapping that ignores the country. The C locale has no
// country of its own and is expected to give the US English value.
const LcidCase kLcidCases[] = {
    { "EnglishUS", "en_US", 0x0409 },
    { "EnglishUK", "en_GB", 0x0809 },
    { "German", "de_DE", 0x0407 },
    { "GermanSwiss", "de_CH", 0x0807 },
    { "FrenchCanada", "fr_CA", 0x0C0C },
    { "SpanishSpain", "es_ES", 0x0C0A },
    { "PortugueseBrazil", "pt_BR", 0x0416 },
    { "ChineseChina", "zh_CN", 0x0804 },
    { "ChineseTaiwan", "zh_TW", 0x0404 },
    { "Japanese", "ja_JP", 0x0411 },
    { "TheCLocale", "C", 0x0409 },
};

class WindowsLcidTest : public ::testing::TestWithParam<LcidCase>
{
};

} // namespace

TEST_P(WindowsLcidTest, MatchesTheWindowsIdentifier)
{
    // QLocale falls back to the C locale for a name it can't parse, so a misspelt row would be
    // compared with the value for C.
    EXPECT_EQ(windowsLcid(QLocale(QString::fromLatin1(GetParam().locale))), GetParam().lcid);
}

INSTANTIATE_TEST_SUITE_P(FontReader, WindowsLcidTest, ::testing::ValuesIn(kLcidCases),
    [](const auto &row) { return std::string(row.param.name); });
