// The replay the fuzzer starts from, and the resealing that lets a mutated replay past its
// checksums, so that the checks behind them (values, sizes, blocks) are reached as well.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// A sound replay of `ticks` ticks with pseudo-random inputs and checkpoints.
std::string sample_replay(uint32_t ticks, uint32_t seed);

// Recomputes the header's, each block's and the trailer's CRC wherever the (possibly
// mutated) file still has room for them.
void reseal_replay(std::string &bytes);

}  // namespace fuzz
