#pragma once

#include <functional>

class QKeyEvent;
class QListWidget;

namespace qv::ledger {

// The keys of a pick list laid over an entry grid. Typing searches the list as typed (several
// letters find "Cost R..." rather than the first "C"), the arrows, page keys, Home and End
// move; none of these chooses. Enter chooses the current item (choose), Escape closes the
// list (close). `moving` is true while the list moves itself, so that the list's click
// handler can tell a move from a choice. Returns true when the key was taken.
bool PickListKey(QListWidget* list, const QKeyEvent* key, bool& moving,
                 const std::function<void()>& choose, const std::function<void()>& close);

}  // namespace qv::ledger
