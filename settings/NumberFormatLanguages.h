#pragma once

// The list of number-format languages of the Currency page: 0 "Default",
// 1 "English/UnitedStates", then the toolkit's languages 2 to 314 by their
// enumerator names. An entry's index is the stored "locale_lang_index".
namespace NumberFormatLanguages {
constexpr int count = 315;
// The untranslated name of an entry; null outside 0 ... count - 1.
const char* name(int index);
}
