#pragma once

#include <QString>
#include <vector>

class QComboBox;
class QFontMetrics;
class QLineEdit;
class QListWidget;

namespace qv::forms {

// Room for texts, in pixels, as the screens give it, so that no text is cut while room sits
// empty beside it. A field of n characters is shown whole when it is typed in capitals.
int roomForCharacters(const QFontMetrics& metrics, int characters);

// Room a grid cell gives its text beside it: the margins of the cell.
constexpr int kCellMargins = 10;

// Widths for the columns of a grid `available` pixels wide: each column gets what it needs
// and what is left over goes to column `stretch`. When the needs pass the room, the widest
// columns give way first (down to the width of the next widest), so that no narrow column is
// cut for the sake of a wide one.
std::vector<int> spreadColumns(const std::vector<int>& needs, int available, int stretch);
// Widths for columns a screen gave `given` pixels: each is widened to its floor (the room its
// own heading needs), and when together they then pass `available` the widest give way first,
// none below its floor. So a narrow column's heading is never cut for the sake of a wide
// column's room, and the columns stay in the room they were given while their floors allow.
std::vector<int> fitColumns(const std::vector<int>& given, const std::vector<int>& floors,
                            int available);

// A list box or a drop-down list no narrower than its longest line needs; the layout gives
// it that room. Called again whenever the lines change.
void widenForItems(QListWidget* list);
void widenForItems(QComboBox* list);
// A text box no narrower than a text of that many characters needs.
void widenForCharacters(QLineEdit* box, int characters);
// A list box or a drop-down list as wide as a line of that many characters needs, whatever it
// holds: its width does not follow its lines, so that nothing beside it moves when it is
// filled.
void widenForCharacters(QListWidget* list, int characters);
void widenForCharacters(QComboBox* list, int characters);

}  // namespace qv::forms
