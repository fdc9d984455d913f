/*
 * Keeps a contiguous array of pointers that moves through realloc as the count changes. Insertions
 * and removals shift the tail so that no gaps are left, and resize is the one place that changes
 * the storage size and its recorded capacity. Callers of resize set the count themselves.
 */
#include "List.h"

#include <cstdlib>
#include <cstring>

BList::BList(int32 blockSize) :
	fItems(nullptr),
	fCount(0),
	fCapacity(0),
	fBlockSize(blockSize > 0 ? blockSize : 1)
{
}

// Delegates first so that fItems is null and the counts are zero before the assignment reads them.
BList::BList(const BList& other) :
	BList(other.fBlockSize)
{
	*this = other;
}

BList::~BList()
{
	free(fItems);
}

BList& BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	fBlockSize = other.fBlockSize;
	if (!resize(other.fCount)) {
		MakeEmpty();
		return *this;
	}
	if (other.fCount > 0)
		memcpy(fItems, other.fItems, other.fCount * sizeof(void*));
	fCount = other.fCount;
	return *this;
}

bool BList::resize(int32 count)
{
	// Capacity is the smallest multiple of the block size that holds count
	// items, but never less than one block once allocated.
	int32 wanted = ((count + fBlockSize - 1) / fBlockSize) * fBlockSize;
	if (wanted < fBlockSize)
		wanted = fBlockSize;
	if (wanted == fCapacity && fItems != nullptr)
		return true;
	void** items = (void**)realloc(fItems, wanted * sizeof(void*));
	// realloc leaves the old block intact on failure, so a failed shrink still counts as success
	// for count items.
	if (items == nullptr)
		return count <= fCapacity;
	fItems = items;
	fCapacity = wanted;
	return true;
}

bool BList::AddItem(void* item)
{
	return AddItem(item, fCount);
}

bool BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > fCount)
		return false;
	if (fCount + 1 > fCapacity && !resize(fCount + 1))
		return false;
	if (index < fCount)
		memmove(fItems + index + 1, fItems + index, (fCount - index) * sizeof(void*));
	fItems[index] = item;
	fCount++;
	return true;
}

bool BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}

void* BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return nullptr;
	void* item = fItems[index];
	fCount--;
	if (index < fCount)
		memmove(fItems + index, fItems + index + 1, (fCount - index) * sizeof(void*));
	// Waits until more than one block is spare: with blocks of 20 and a capacity of 40, the count
	// must fall to 19, not 20, so adding and removing around 20 does not reallocate each time.
	if (fCapacity - fCount > fBlockSize)
		resize(fCount);
	return item;
}

void* BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return nullptr;
	return fItems[index];
}

void* BList::FirstItem() const
{
	return ItemAt(0);
}

void* BList::LastItem() const
{
	// An empty list asks for index -1, which ItemAt answers with null.
	return ItemAt(fCount - 1);
}

int32 BList::IndexOf(void* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}

void BList::MakeEmpty()
{
	fCount = 0;
	resize(0);
}
