#ifndef LIST_H
#define LIST_H

#include "SupportDefs.h"

// An ordered list of untyped pointers. The list never owns its items: the
// holder of a list releases what the pointers point to. Null items are
// allowed. Storage grows and shrinks in steps of the block size given at
// construction.
class BList {
public:
	explicit BList(int32 blockSize = 20);
	BList(const BList& other);
	~BList();

	BList& operator=(const BList& other);

	// Appends the item; false only when memory runs out.
	bool AddItem(void* item);
	// Inserts the item before position index (0 to CountItems()); false
	// when the index is out of that range.
	bool AddItem(void* item, int32 index);

	// Removes the first occurrence of item; false when it is not there.
	bool RemoveItem(void* item);
	// Removes and returns the item at index; null when out of range.
	void* RemoveItem(int32 index);

	// Null when index is out of range.
	void* ItemAt(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;

	// Position of the first occurrence of item, or -1.
	int32 IndexOf(void* item) const;
	bool HasItem(void* item) const { return IndexOf(item) >= 0; }

	int32 CountItems() const { return fCount; }
	bool IsEmpty() const { return fCount == 0; }
	void MakeEmpty();

private:
	bool resize(int32 count);

	void** fItems;
	int32 fCount;
	int32 fCapacity;
	int32 fBlockSize;
};

#endif // LIST_H
