#pragma once

class QHeaderView;
class QTreeView;

namespace ui {

class GridModel;

// The widths the windows give are those of a flat list that fills the grid. Two things take room
// from them here, and the fit gives it back:
// - grouped rows stand indented in the first shown column (a step a level, and one for the
//   groups' buttons): the column widens by that much, so that its values and the groups'
//   captions are not pushed out of it;
// - the vertical scroll bar stands beside the rows: where the shown columns would fit the list
//   but for the bar, the widest of them gives up the overlap, so that the last one shows whole.
//   Columns wider than the list even without the bar scroll sideways as laid out.
// What the fit changes stays in the model's columns and is undone before the next fit, so the
// columns never drift from the windows' widths.
void fitColumns(GridModel &model, QTreeView &view);

// Gives every column back the width it was given, undoing the last fit.
void unfitColumns(GridModel &model, QHeaderView &header);

} // namespace ui
