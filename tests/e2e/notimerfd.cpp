// Preloaded into the program, it takes away the kernel's timer descriptors,
// as a system without them (or a sandbox that forbids them) would.
#include <cerrno>

extern "C" int timerfd_create(int, int)
{
    errno = ENOSYS;
    return -1;
}
