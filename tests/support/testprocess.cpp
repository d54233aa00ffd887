// Linked into every test program.

#include <csignal>

namespace {

// As in the program itself, for the test program's whole life: a write
// beyond the file-size limit fails with EFBIG rather than ending the
// process, so that a save under that limit can be tested.
const bool fileSizeSignalIgnored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();

} // namespace
