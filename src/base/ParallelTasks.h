#pragma once

#include <functional>

// Runs task(0) .. task(count - 1) on up to `threads` threads, the caller's among them, and
// rethrows the first exception a task raised once every task has finished. Tasks are handed out
// to whichever thread asks first, so the work finishes even when no pool thread is free.
void runTasks(int count, int threads, std::function<void(int)> task);

// How many threads shared work is spread over: one per processor the machine offers.
int processorCount();
