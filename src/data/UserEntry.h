#ifndef USER_ENTRY_H
#define USER_ENTRY_H

#include <SupportDefs.h>

// One single-user price range: price applies to quantities from low to high,
// both included. Made by ProductEntry::MakeUserEntryList.
struct UserEntry {
	int32 low;
	int32 high;
	int32 price;
};

#endif // USER_ENTRY_H
