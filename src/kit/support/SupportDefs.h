#ifndef SUPPORT_DEFS_H
#define SUPPORT_DEFS_H

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Fixed-size integer names of the BeOS API.
typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;

// Status codes. B_OK is success; every failure is negative. Codes that have
// a POSIX counterpart are that errno negated, so strerror(-status) names
// them; the others live at the bottom of the int32 range. Every code has a
// text of its own (status_text).
#define B_OK ((status_t)0)
#define B_NO_ERROR B_OK

#define B_GENERAL_ERROR_BASE INT32_MIN
#define B_NO_INIT (B_GENERAL_ERROR_BASE + 1)
#define B_BAD_INDEX (B_GENERAL_ERROR_BASE + 2)
#define B_BAD_TYPE (B_GENERAL_ERROR_BASE + 3)
#define B_NAME_NOT_FOUND (B_GENERAL_ERROR_BASE + 4)
#define B_BAD_DATA (B_GENERAL_ERROR_BASE + 5)
#define B_BAD_PORT_ID (B_GENERAL_ERROR_BASE + 6)
#define B_MISMATCHED_VALUES (B_GENERAL_ERROR_BASE + 7)
#define B_BAD_THREAD_ID (B_GENERAL_ERROR_BASE + 8)
#define B_CANCELED (B_GENERAL_ERROR_BASE + 9)
// Not -1: that is -EPERM, B_NOT_ALLOWED.
#define B_ERROR (B_GENERAL_ERROR_BASE + 10)

// Refusals of the storage kit.
#define B_NOT_A_FILE (B_GENERAL_ERROR_BASE + 11)     // a FIFO, device or socket
#define B_FILE_LOCKED (B_GENERAL_ERROR_BASE + 12)    // another writer kept its lock
#define B_FILE_HAS_LINKS (B_GENERAL_ERROR_BASE + 13) // several hard links
// The new copy of a file that a store makes cannot be made in its folder.
#define B_FOLDER_NOT_WRITABLE (B_GENERAL_ERROR_BASE + 14)

#define B_NO_MEMORY ((status_t)-ENOMEM)
#define B_BAD_VALUE ((status_t)-EINVAL)
#define B_ENTRY_NOT_FOUND ((status_t)-ENOENT)
#define B_PERMISSION_DENIED ((status_t)-EACCES)
#define B_NOT_ALLOWED ((status_t)-EPERM)
#define B_FILE_EXISTS ((status_t)-EEXIST)
#define B_IO_ERROR ((status_t)-EIO)
#define B_BUSY ((status_t)-EBUSY)
#define B_NOT_A_DIRECTORY ((status_t)-ENOTDIR)
#define B_IS_A_DIRECTORY ((status_t)-EISDIR)
#define B_NAME_TOO_LONG ((status_t)-ENAMETOOLONG)
#define B_LINK_LIMIT ((status_t)-ELOOP)
#define B_DEVICE_FULL ((status_t)-ENOSPC)
#define B_READ_ONLY_DEVICE ((status_t)-EROFS)
#define B_FILE_ERROR ((status_t)-EBADF)
#define B_UNSUPPORTED ((status_t)-ENOTSUP)
#define B_TIMED_OUT ((status_t)-ETIMEDOUT)
#define B_WOULD_BLOCK ((status_t)-EWOULDBLOCK)
#define B_INTERRUPTED ((status_t)-EINTR)

// Turns the errno of a failed system call into a status code.
inline status_t errno_to_status(int error)
{
	return error > 0 ? (status_t)-error : B_ERROR;
}

// A short English description of any status code; never null. The text is
// static and stays valid for the whole run.
const char* status_text(status_t status);

#endif // SUPPORT_DEFS_H
