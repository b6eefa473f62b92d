#pragma once

#include <functional>

// Runs `release` once the benchmarks are done, while the application object
// still exists: windows kept between benchmarks must go before it does.
void atBenchmarksEnd(std::function<void()> release);
