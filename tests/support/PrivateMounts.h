// Mounts of a process's own: after unshare(CLONE_NEWNS), none made from here reaches the machine's
// namespace, and none of it comes back.
#pragma once

#include <cerrno>

#include <sys/mount.h>

// False, with errno, when the mounts cannot be made private. In a chroot whose root is no mount point
// of its own, "/" cannot be: /sys, where tests and the bench put their trees, is made private instead.
inline bool MakeMountsPrivate()
{
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ||
           (errno == EINVAL && ::mount(nullptr, "/sys", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
}
