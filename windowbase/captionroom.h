#pragma once

#include <QList>

class QLabel;

namespace vaduru {

// The panels keep their design places, which were measured for a narrower font than the one on
// screen. On each row of a panel, a left-aligned caption whose text runs into the value beside it
// moves that value's left edge to the right, its right edge staying where it was, and takes the
// room up to it; a caption followed by another caption (the headings over entry fields) only
// widens as far as the next one, so the fields below keep their places. Hidden captions count
// too: a caption and its value are shown and hidden together. A right-aligned caption whose box
// reaches into the value beside it ends its box just before that value. Run once the captions
// carry their texts and alignments.
void makeRoomForCaptions(const QList<QLabel *> &captions, int gap);

} // namespace vaduru
