#ifndef STORAGE_DEFS_H
#define STORAGE_DEFS_H

#include "SupportDefs.h"

#define B_FILE_NAME_LENGTH 256
#define B_MIME_TYPE_LENGTH 256

// Open modes of BFile: one access mode, optionally or'ed with the flags.
enum {
	B_READ_ONLY = 0x0000,
	B_WRITE_ONLY = 0x0001,
	B_READ_WRITE = 0x0002,
	B_ACCESS_MODE_MASK = 0x0003,

	B_CREATE_FILE = 0x0200,    // create the file when it does not exist
	B_ERASE_FILE = 0x0400,     // truncate it to length 0
	B_FAIL_IF_EXISTS = 0x0800, // with B_CREATE_FILE: fail when it exists
	B_OPEN_AT_END = 0x1000     // every write goes to the end
};

// Seek modes of BFile::Seek.
enum { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

#endif // STORAGE_DEFS_H
