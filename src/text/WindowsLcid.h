#pragma once

#include <cstdint>

class QLocale;

// The Windows locale identifier (LCID) of a locale: the language IDs that font `name` tables are
// keyed by, so a font's strings can be picked in the user's language. Languages without a
// Windows identifier here, and the C locale, give 0x0409 (English, United States), the language
// nearly every font names itself in.
uint32_t windowsLcid(const QLocale &locale);
