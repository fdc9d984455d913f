#ifndef DESCRIPTOR_IO_H
#define DESCRIPTOR_IO_H

// Kit-internal whole transfers at a position of an open descriptor.

#include "SupportDefs.h"

namespace BPrivate {

// Reads size bytes at position, retrying short and interrupted reads. The
// number of bytes read (less than size only at the end of the file), or a
// negative status.
ssize_t read_fully_at(int fd, off_t position, void* buffer, size_t size);

// Writes size bytes at position, retrying short and interrupted writes.
// size, or a negative status.
ssize_t write_fully_at(int fd, off_t position, const void* buffer, size_t size);

} // namespace BPrivate

#endif // DESCRIPTOR_IO_H
