/*
 * Translates a Qt locale into a Windows locale identifier by searching two tables in turn. The
 * exact pair of language and territory is tried first, then the language alone, and US English is
 * the last resort. CFontPreview compares the result for equality with the language of a font's
 * name records, so a near match, such as the same language in another territory, does not count
 * there.
 */
#include "text/WindowsLcid.h"

#include <QLocale>

namespace {

// Fallback row, used for a language whatever the territory: Spanish in Argentina has no row of its
// own and gets 0x0C0A.
struct LanguageLcid
{
    QLocale::Language language;
    uint32_t lcid; // the language's main territory
};

// Exception row, which applies only when both language and territory match.
struct TerritoryLcid
{
    QLocale::Language language;
    QLocale::Territory territory;
    uint32_t lcid;
};

// The low ten bits of an identifier give the primary language and the bits above them the variant.
// The low part alone does not tell languages apart: Croatian 0x041A, Bosnian 0x141A and Serbian
// 0x0C1A share 0x1A. Nor is the main variant always 1, as Irish 0x083C shows, so values must be
// entered whole and not computed.
constexpr LanguageLcid kLanguages[] = {
    { QLocale::Afrikaans, 0x0436 },
    { QLocale::Albanian, 0x041C },
    { QLocale::Arabic, 0x0401 },
    { QLocale::Armenian, 0x042B },
    { QLocale::Azerbaijani, 0x042C },
    { QLocale::Basque, 0x042D },
    { QLocale::Belarusian, 0x0423 },
    { QLocale::Bengali, 0x0445 },
    { QLocale::Bosnian, 0x141A },
    { QLocale::Bulgarian, 0x0402 },
    { QLocale::Catalan, 0x0403 },
    { QLocale::Chinese, 0x0804 },
    { QLocale::Croatian, 0x041A },
    { QLocale::Czech, 0x0405 },
    { QLocale::Danish, 0x0406 },
    { QLocale::Dutch, 0x0413 },
    { QLocale::English, 0x0409 },
    { QLocale::Estonian, 0x0425 },
    { QLocale::Faroese, 0x0438 },
    { QLocale::Finnish, 0x040B },
    { QLocale::French, 0x040C },
    { QLocale::Galician, 0x0456 },
    { QLocale::Georgian, 0x0437 },
    { QLocale::German, 0x0407 },
    { QLocale::Greek, 0x0408 },
    { QLocale::Hebrew, 0x040D },
    { QLocale::Hindi, 0x0439 },
    { QLocale::Hungarian, 0x040E },
    { QLocale::Icelandic, 0x040F },
    { QLocale::Indonesian, 0x0421 },
    { QLocale::Irish, 0x083C },
    { QLocale::Italian, 0x0410 },
    { QLocale::Japanese, 0x0411 },
    { QLocale::Kazakh, 0x043F },
    { QLocale::Korean, 0x0412 },
    { QLocale::Latvian, 0x0426 },
    { QLocale::Lithuanian, 0x0427 },
    { QLocale::Macedonian, 0x042F },
    { QLocale::Malay, 0x043E },
    { QLocale::NorwegianBokmal, 0x0414 },
    { QLocale::NorwegianNynorsk, 0x0814 },
    { QLocale::Persian, 0x0429 },
    { QLocale::Polish, 0x0415 },
    { QLocale::Portuguese, 0x0416 },
    { QLocale::Romanian, 0x0418 },
    { QLocale::Russian, 0x0419 },
    { QLocale::Serbian, 0x0C1A },
    { QLocale::Slovak, 0x041B },
    { QLocale::Slovenian, 0x0424 },
    { QLocale::Spanish, 0x0C0A },
    { QLocale::Swahili, 0x0441 },
    { QLocale::Swedish, 0x041D },
    { QLocale::Tamil, 0x0449 },
    { QLocale::Thai, 0x041E },
    { QLocale::Turkish, 0x041F },
    { QLocale::Ukrainian, 0x0422 },
    { QLocale::Urdu, 0x0420 },
    { QLocale::Vietnamese, 0x042A },
    { QLocale::Welsh, 0x0452 },
};

// Territories whose identifier differs from their language's main one, where fonts are
// known to carry names for them.
constexpr TerritoryLcid kTerritories[] = {
    { QLocale::Chinese, QLocale::Taiwan, 0x0404 },
    { QLocale::Chinese, QLocale::HongKong, 0x0C04 },
    { QLocale::Chinese, QLocale::Singapore, 0x1004 },
    { QLocale::Chinese, QLocale::Macao, 0x1404 },
    { QLocale::Dutch, QLocale::Belgium, 0x0813 },
    { QLocale::English, QLocale::UnitedKingdom, 0x0809 },
    { QLocale::English, QLocale::Australia, 0x0C09 },
    { QLocale::English, QLocale::Canada, 0x1009 },
    { QLocale::English, QLocale::NewZealand, 0x1409 },
    { QLocale::English, QLocale::Ireland, 0x1809 },
    { QLocale::English, QLocale::SouthAfrica, 0x1C09 },
    { QLocale::English, QLocale::India, 0x4009 },
    { QLocale::French, QLocale::Belgium, 0x080C },
    { QLocale::French, QLocale::Canada, 0x0C0C },
    { QLocale::French, QLocale::Switzerland, 0x100C },
    { QLocale::French, QLocale::Luxembourg, 0x140C },
    { QLocale::German, QLocale::Switzerland, 0x0807 },
    { QLocale::German, QLocale::Austria, 0x0C07 },
    { QLocale::German, QLocale::Luxembourg, 0x1007 },
    { QLocale::German, QLocale::Liechtenstein, 0x1407 },
    { QLocale::Italian, QLocale::Switzerland, 0x0810 },
    { QLocale::Portuguese, QLocale::Portugal, 0x0816 },
    { QLocale::Spanish, QLocale::Mexico, 0x080A },
    { QLocale::Swedish, QLocale::Finland, 0x081D },
};

} // namespace

uint32_t windowsLcid(const QLocale &locale)
{
    // This search has to come before the one by language, which would otherwise answer for every
    // territory. French in Canada stops here with 0x0C0C, while French in France finds no row and
    // goes on to 0x040C. The script is not looked at: Chinese gets 0x0404 only through the
    // territory Taiwan.
    for (const TerritoryLcid &t : kTerritories) {
        if (t.language == locale.language() && t.territory == locale.territory())
            return t.lcid;
    }
    for (const LanguageLcid &l : kLanguages) {
        if (l.language == locale.language())
            return l.lcid;
    }
    // Reached for languages without a row, among them Qt's "C" locale, so the result is a usable
    // identifier and never zero.
    return 0x0409;
}
