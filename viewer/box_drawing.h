// The box-drawing characters of code page 437 (179 to 218) as the arms
// that leave the middle of their cell: none, a single or a double line up,
// down, left and right. Drawn to the cell's edges, arms of neighbouring
// cells meet, so boxes come out as unbroken lines.
#pragma once

namespace talview {

struct BoxArms {
  int up = 0, down = 0, left = 0, right = 0;  // 0 none, 1 single, 2 double
};

bool IsBoxDrawing(unsigned char code);
BoxArms ArmsOf(unsigned char code);

}  // namespace talview
