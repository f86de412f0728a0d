#pragma once
// Where pasted cells go when the parts they were copied from are still in the composition: moved
// right and down by a step, again for each earlier paste already there, so repeated pastes of the
// same cells fan out instead of stacking on one spot. Cells that land on no part of their file stay
// where the clipboard puts them.

#include "composer/model/Composition.h"

#include <vector>

// The offset (the same to the right and down) that the cells of one paste get: 0 when none of them
// would land exactly where a part of the same file is (position and file name, letter case of the
// name ignored), else the smallest multiple of `step` at which none does.
int PasteOffset(const TComposition &composition, const std::vector<const TImageInfo *> &cells, int step);
