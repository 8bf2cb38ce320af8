// Work of one conversion on two cores. A part of the work is a range of rows
// (or items) whose results do not depend on the other parts, so the result is
// the same however the work is split.
#pragma once

#include <cstdint>
#include <functional>

// How many parts a job of steps elementary steps (pixels, items) is worth
// splitting into: 2 when the machine has a second core and the job is large
// enough to repay starting a thread, 1 otherwise.
int WorkParts(std::int64_t steps);

// Calls work(part, begin, end) for the parts consecutive ranges of [0, count)
// (part i covers count * i / parts up to count * (i + 1) / parts): part 0 on
// the calling thread, every other on a thread of its own. Returns when all are
// done; an exception from any part is raised again here, the first part's first.
void RunInParts(int parts, std::int64_t count,
                const std::function<void(int part, std::int64_t begin, std::int64_t end)>& work);
