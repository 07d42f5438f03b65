#pragma once

#include <cstddef>
#include <functional>

// Runs task(0) .. task(count - 1) on up to `threads` threads, the caller's among them, and
// rethrows the first exception a task raised once every task has finished. Tasks are handed out
// to whichever thread asks first, so the work finishes even when no pool thread is free.
void runTasks(int count, int threads, std::function<void(int)> task);

// Runs task(0) .. task(count - 1) as runTasks does, and then(i) on the caller's thread for each
// i in order, as soon as task(i) has finished: the caller takes tasks while the next one it
// waits for is not done, so ordered work that needs the tasks' results (drawing in stacking
// order) overlaps with them. Once a task has raised an exception no then() is called; it is
// rethrown when every task has finished.
void runTasksThen(
    int count, int threads, std::function<void(int)> task, const std::function<void(int)> &then);

// Runs each(0) .. each(count - 1) in parts of `partSize` indices, the parts spread over up to
// `threads` threads as runTasks does: for work on every object of a drawing, each object's on
// its own.
void runForEach(
    size_t count, size_t partSize, int threads, const std::function<void(size_t)> &each);

// How many threads shared work is spread over: one per processor the machine offers.
int processorCount();
