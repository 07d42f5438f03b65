#pragma once

#include "document/lmnObject.h"

#include <cstdint>
#include <vector>

// An object's class and content folded into one number: equal numbers stand for objects that
// write the same drawing text and draw the same way. Two classes can hold the same values and
// write different keywords, so the class takes part.
uint64_t objectKey(const lmnObject &object);

// objectKey of each object in turn, worked out on every core when the list is long.
std::vector<uint64_t> objectKeys(const ObjectList &objects);
