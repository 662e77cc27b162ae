#pragma once

class QWidget;

namespace vaduru {

// The lookups open beside the window that opened them: 800 twips below its top, at its width
// plus 5300 twips from the left of the screen. A window opened without an owner stays where it is.
void placeBesideOpener(QWidget *window);

} // namespace vaduru
