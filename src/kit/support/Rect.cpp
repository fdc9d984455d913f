/*
 * Computes rectangle geometry directly from the four edges. The moving and insetting methods
 * change the object and return it for chaining, while the Copy variants run the same method on a
 * local copy. Results are not checked for validity.
 */
#include "Rect.h"

#include <algorithm>
#include <cmath>

int32 BRect::IntegerWidth() const
{
	// A width of 9.2 gives 10.
	return (int32)std::ceil(right - left);
}

int32 BRect::IntegerHeight() const
{
	return (int32)std::ceil(bottom - top);
}

BRect& BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
	return *this;
}

BRect& BRect::OffsetTo(float x, float y)
{
	// The far edges must be set first, since Width() and Height() read the old left and top:
	// moving (2, 3, 11, 8) to (0, 0) gives (0, 0, 9, 5).
	right = x + Width();
	bottom = y + Height();
	left = x;
	top = y;
	return *this;
}

BRect BRect::OffsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	return copy.OffsetBy(dx, dy);
}

BRect BRect::OffsetToCopy(float x, float y) const
{
	BRect copy(*this);
	return copy.OffsetTo(x, y);
}

BRect& BRect::InsetBy(float dx, float dy)
{
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
	return *this;
}

BRect BRect::InsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	return copy.InsetBy(dx, dy);
}

bool BRect::Contains(BPoint point) const
{
	return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

bool BRect::Contains(const BRect& other) const
{
	return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
}

bool BRect::Intersects(const BRect& other) const
{
	return IsValid() && other.IsValid() && other.left <= right && other.right >= left
		&& other.top <= bottom && other.bottom >= top;
}

BRect BRect::operator&(const BRect& other) const
{
	// Disjoint rectangles give an invalid result: (0, 0, 4, 4) and (6, 0, 9, 4) give (6, 0, 4, 4).
	return BRect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
		std::min(bottom, other.bottom));
}

BRect BRect::operator|(const BRect& other) const
{
	return BRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
		std::max(bottom, other.bottom));
}

bool BRect::operator==(const BRect& other) const
{
	return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}
