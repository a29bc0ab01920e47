#pragma once

#include <QString>

namespace qv::basic {

// Characters that show nothing where they stand: Unicode's format characters (general category
// Cf), among them the zero-width space U+200B, the joiners U+200C and U+200D, the word joiner
// U+2060, the byte-order mark U+FEFF, the direction marks U+200E and U+200F with the other
// direction controls, and the soft hyphen U+00AD. A name that holds one reads like the name
// without it in every list and on every printout, yet a compare takes it for another name.
bool showsNothing(char32_t c);

// The text without the characters that show nothing (a name is tidied from what is left). The
// format characters that make an emoji keep their places, since there they show: a joiner
// between two emoji of one picture (a family, a farmer) and the tags of a flag.
QString withoutInvisibles(const QString& text);

}  // namespace qv::basic
