/*
 * Loops around pread and pwrite until the whole buffer has moved, so the descriptor's own file
 * position is neither used nor changed.
 */
#include "DescriptorIo.h"

#include <cerrno>
#include <unistd.h>

namespace BPrivate {

ssize_t read_fully_at(int fd, off_t position, void* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t count = pread(fd, (char*)buffer + done, size - done, position + (off_t)done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			// Bytes read in earlier rounds are not reported: a failure part way yields the status
			// alone.
			return errno_to_status(errno);
		}
		if (count == 0)
			break;
		done += count;
	}
	return (ssize_t)done;
}

ssize_t write_fully_at(int fd, off_t position, const void* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t count = pwrite(fd, (const char*)buffer + done, size - done, position + (off_t)done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return errno_to_status(errno);
		}
		done += count;
	}
	return (ssize_t)done;
}

} // namespace BPrivate
