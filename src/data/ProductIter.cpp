/*
 * Walks a list by position and caches the current item; the constructor starts at -1 and takes the
 * first step itself.
 */
#include "ProductIter.h"

#include <List.h>

ProductIter::ProductIter(BList* list) :
	fPosition(-1),
	fList(list),
	fEntry(nullptr)
{
	(*this)++;
}

void ProductIter::operator++(int)
{
	fPosition++;
	if (fList != nullptr && fPosition < fList->CountItems())
		fEntry = (ProductEntry*)fList->ItemAt(fPosition);
}

ProductIter::operator bool() const
{
	return fList != nullptr && fPosition < fList->CountItems();
}
