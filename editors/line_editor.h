// EditField: edits one text field in place on one screen row, in the colour
// the caller set, and ends on Enter, Esc, the up or down arrow, a function
// key, or when the cursor passes the field's last column. It checks nothing:
// the caller looks at the text and the key that ended the editing.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// Exit keys: 13 Enter (or the field filled up), 27 Esc, 72 up, 80 down,
// 59 to 68 the function keys F1 to F10.
int EditField(Session& s, int column, int row, int width, std::string& text);

}  // namespace suite
