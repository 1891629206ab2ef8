#pragma once
// Faults that the test suite injects into real runs of the programs through the environment, so
// that what a user meets on a failing disk can be shown on a healthy one. Unset (as always
// outside the tests) each costs one look at the environment per process, the stall one look
// per block read.
//
//   KORVEX_TEST_WRITE_STALL_MS=N   the first write into every output waits N ms (a stalled
//                                  disk; long enough to interrupt the program in the middle)
//   KORVEX_TEST_READ_ERROR_AT=N    a read of input that reaches byte offset N fails (a bad
//                                  sector under the input)
//   KORVEX_TEST_STALL_WHILE=PATH   every block read of a recording (the merge's, the demuxers')
//                                  waits while the file PATH exists, as on a disk that does not
//                                  answer; removing the file releases them
#include <cstddef>
#include <cstdint>

namespace korvex::testhooks {

// The stall before the first write of an output, in milliseconds; 0 when none is asked for.
int WriteStallMs();
// Whether a read of `size` bytes at `offset` of an input is to fail.
bool ReadFails(std::uint64_t offset, std::size_t size);
// Returns once the stall file is gone (at once when none is named). Read at every call, so a
// test can name it after the process has started reading.
void WaitWhileStalled();

}  // namespace korvex::testhooks
