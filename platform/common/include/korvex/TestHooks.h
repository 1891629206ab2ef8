#pragma once
// Faults that the test suite injects into real runs of the programs through the environment, so
// that what a user meets on a failing disk can be shown on a healthy one. Unset (as always
// outside the tests) each costs one look at the environment per process.
//
//   KORVEX_TEST_WRITE_STALL_MS=N   the first write into every output waits N ms (a stalled
//                                  disk; long enough to interrupt the program in the middle)
//   KORVEX_TEST_READ_ERROR_AT=N    a read of input that reaches byte offset N fails (a bad
//                                  sector under the input)
#include <cstddef>
#include <cstdint>

namespace korvex::testhooks {

// The stall before the first write of an output, in milliseconds; 0 when none is asked for.
int WriteStallMs();
// Whether a read of `size` bytes at `offset` of an input is to fail.
bool ReadFails(std::uint64_t offset, std::size_t size);

}  // namespace korvex::testhooks
