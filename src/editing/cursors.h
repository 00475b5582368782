#pragma once
// The program's own pointer shapes, numbered 1 to 30 as the editing states
// and the hover table use them; 0 is the plain arrow. Each number is a
// distinct cursor: Qt's standard shapes where one fits the meaning, small
// drawn cursors (an arrow with a mark) for the rest.
#include <QCursor>

namespace varuno {

constexpr int kCursorCount = 30;

// The cursor of a number; numbers outside 0..30 give the arrow.
QCursor MyCursor(int n);

}  // namespace varuno
