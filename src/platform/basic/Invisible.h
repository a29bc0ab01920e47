#pragma once

#include <QString>

namespace qv::basic {

// Characters that show nothing where they stand: the code points Unicode marks
// Default_Ignorable (ICU's table of the property), among them the zero-width space U+200B, the
// joiners U+200C and U+200D, the word joiner U+2060, the byte-order mark U+FEFF, the direction
// marks and controls, the soft hyphen U+00AD, the combining grapheme joiner U+034F, the
// variation selectors U+FE00..U+FE0F and the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0;
// and the control characters that are no blank. A name that holds one reads like the name
// without it in every list and on every printout, yet a compare takes it for another name.
bool showsNothing(char32_t c);

// Whether the character reads as a blank: what Unicode calls white space (a space of any width,
// a no-break space, the ideographic space, a tab, a line or paragraph separator) and the braille
// pattern blank U+2800, which is no white space to Unicode but reads as a space wherever it
// stands.
bool readsBlank(char32_t c);

// The text without the characters that show nothing. The ones that make an emoji keep their
// places, since there they show: a joiner between two emoji of one picture (a family, a
// farmer), the tags of a flag, and a variation selector that turns the emoji before it into a
// picture (U+FE0F after an emoji shown as text by default) or into text (U+FE0E after one
// shown as a picture).
QString withoutInvisibles(const QString& text);

// A name as it is kept and compared, for every kind of name (a company, a vendor, a customer,
// an item, a group, an entity): the characters that show nothing dropped (withoutInvisibles),
// then blanks (readsBlank) at either end dropped and each run of blanks inside made one space,
// and every letter with its marks written in one form, the composed one (Unicode's NFC: "e"
// followed by a combining acute is "é"). Two names that read alike are then the same text, save
// for letter case, for a compare in C++ as for one in SQL.
QString tidyName(const QString& typed);

// At most `characters` characters of the name (as a text field counts them: one per code
// point), ending between two whole characters: never inside a surrogate pair, and never between
// a letter and a mark or a joiner that belongs to it. A cut leaves no blank at the end; a name
// within the limit is left as it is.
QString cutName(const QString& name, int characters);

}  // namespace qv::basic
