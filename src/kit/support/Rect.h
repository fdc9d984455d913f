#ifndef RECT_H
#define RECT_H

#include "Point.h"
#include "SupportDefs.h"

// A rectangle whose edges are all inside it: (0, 0, 9, 9) covers ten by ten
// pixels although Width() and Height() are 9. A rectangle whose right is
// less than its left (or bottom less than top) is invalid, which is what
// the default constructor makes.
class BRect {
public:
	BRect() :
		left(0),
		top(0),
		right(-1),
		bottom(-1)
	{
	}
	BRect(float l, float t, float r, float b) :
		left(l),
		top(t),
		right(r),
		bottom(b)
	{
	}
	BRect(BPoint leftTop, BPoint rightBottom) :
		left(leftTop.x),
		top(leftTop.y),
		right(rightBottom.x),
		bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Width() and Height() rounded up to whole numbers.
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;
	bool IsValid() const { return left <= right && top <= bottom; }

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }

	// Moves the rectangle; the size stays.
	BRect& OffsetBy(float dx, float dy);
	BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
	BRect& OffsetTo(float x, float y);
	BRect& OffsetTo(BPoint where) { return OffsetTo(where.x, where.y); }
	BRect OffsetByCopy(float dx, float dy) const;
	BRect OffsetToCopy(float x, float y) const;

	// Moves every edge inwards by dx horizontally and dy vertically (outwards
	// for negative values).
	BRect& InsetBy(float dx, float dy);
	BRect InsetByCopy(float dx, float dy) const;

	bool Contains(BPoint point) const;
	bool Contains(const BRect& other) const;
	bool Intersects(const BRect& other) const;
	BRect operator&(const BRect& other) const; // intersection
	BRect operator|(const BRect& other) const; // union

	bool operator==(const BRect& other) const;
	bool operator!=(const BRect& other) const { return !(*this == other); }

	float left;
	float top;
	float right;
	float bottom;
};

#endif // RECT_H
