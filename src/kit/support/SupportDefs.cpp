/*
 * Maps status codes to text in two steps: the kit's own codes through a switch, then negated errno
 * values through strerror.
 */
#include "SupportDefs.h"

#include <cstring>

const char* status_text(status_t status)
{
	switch (status) {
		case B_OK:
			return "No error";
		case B_ERROR:
			return "General error";
		case B_NO_INIT:
			return "Object not initialized";
		case B_BAD_INDEX:
			return "Index out of range";
		case B_BAD_TYPE:
			return "Bad type";
		case B_NAME_NOT_FOUND:
			return "Name not found";
		case B_BAD_DATA:
			return "Bad data";
		case B_BAD_PORT_ID:
			return "Target no longer exists";
		case B_MISMATCHED_VALUES:
			return "Mismatched values";
		case B_BAD_THREAD_ID:
			return "Bad thread id";
		case B_CANCELED:
			return "Operation canceled";
		case B_NOT_A_FILE:
			return "Not a regular file";
		case B_FILE_LOCKED:
			return "File is locked by another program";
		case B_FILE_HAS_LINKS:
			return "File has several hard links; writing one name would split them";
		case B_FOLDER_NOT_WRITABLE:
			return "Permission denied in the folder that holds the file, where a store makes its "
				   "new copy";
		default:
			break;
	}
	// B_ENTRY_NOT_FOUND, for instance, is -ENOENT and gets strerror(ENOENT). The lower bound keeps
	// out unlisted codes near INT32_MIN, and INT32_MIN itself cannot be negated in an int32.
	if (status < 0 && status > -4096)
		return strerror(-status);
	return "Unknown error";
}
