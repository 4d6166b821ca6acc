#pragma once

// Entries of a combo box that may be wider than the box: the closed box
// shows the current entry cut at the right with "…", and its tooltip holds
// the whole text; the open list shows each entry whole (Qt widens the list
// up to the screen's width) with the whole text in the entry's tooltip as
// well. Entries that fit are drawn exactly as a plain combo box draws them.

class QComboBox;

namespace jarheat::widgets {

// From now on the closed box of `box` cuts a current entry that is too
// wide; the box's tooltip follows the current entry. Call once per box.
void ElideWideEntries(QComboBox& box);

// Gives every entry of `box` too wide for its closed box a tooltip with its
// whole text, and none to the others. Call after filling the box.
void MarkWideEntries(QComboBox& box);

// The width the closed box has for its current text.
int ClosedTextWidth(const QComboBox& box);

}  // namespace jarheat::widgets
