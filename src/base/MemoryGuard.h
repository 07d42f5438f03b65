#pragma once

// Running out of memory inside Qt or the C library can crash the program where a C++ program
// would throw: a glyph outline or an image that cannot be allocated is not always checked.
// Under an address-space limit (ulimit -v), the work that is cut into objects calls check()
// between objects, and is stopped with std::bad_alloc, reported like any other, while enough
// of the limit is left for one object's work to finish.
namespace memoryguard {

// Turns the guard on for this process. A program turns it on where every caller of the work
// that checks (drawing, reading) reports std::bad_alloc and ends cleanly: the converter.
void enable();

// When enabled: throws std::bad_alloc when less than the headroom is left under the
// address-space limit. Costs nothing when off; on, reads the process's size every few calls.
void check();

// The address space left under the limit, in bytes; -1 without a limit.
long long addressSpaceLeft();

} // namespace memoryguard
