#pragma once

// A program that links CountingNew.cpp replaces global operator new with one
// that counts every allocation (and only there: the game itself never does).
// Read the count around the code under watch.

namespace counting_new {

long long Allocations();

}  // namespace counting_new
