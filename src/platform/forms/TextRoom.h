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

// A list box or a drop-down list no narrower than its longest line needs; the layout gives
// it that room. Called again whenever the lines change.
void widenForItems(QListWidget* list);
void widenForItems(QComboBox* list);
// A text box no narrower than a text of that many characters needs.
void widenForCharacters(QLineEdit* box, int characters);

}  // namespace qv::forms
