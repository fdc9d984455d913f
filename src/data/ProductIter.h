#ifndef PRODUCT_ITER_H
#define PRODUCT_ITER_H

#include <SupportDefs.h>

class BList;
class ProductEntry;

// Walks a list of ProductEntry pointers, which it does not own:
//	for (ProductIter iter(list); iter; iter++)
//		use(iter());
class ProductIter {
public:
	// Stands on the first entry when there is one. A null list is walked as
	// an empty one.
	explicit ProductIter(BList* list);

	// Steps to the next position; the current entry becomes the item there
	// when the position is inside the list.
	void operator++(int);
	// True while the position is inside the list, counted anew each time.
	operator bool() const;
	// The current entry; meaningful only while the iterator tests true.
	ProductEntry* operator()() const { return fEntry; }

private:
	int32 fPosition;
	BList* fList;
	ProductEntry* fEntry;
};

#endif // PRODUCT_ITER_H
