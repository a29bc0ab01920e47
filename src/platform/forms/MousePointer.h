#pragma once

namespace qv::forms {

// The program-wide mouse pointer, as screens set it before long work and back after it.
enum class MousePointer {
  Default,         // each control's own pointer (no override)
  Arrow,           // the arrow everywhere
  Hourglass,       // busy: the hourglass / wait pointer
  ArrowHourglass,  // working in the background: arrow with hourglass
};

void setMousePointer(MousePointer pointer);
MousePointer mousePointer();

}  // namespace qv::forms
