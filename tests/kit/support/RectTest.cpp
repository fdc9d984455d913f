/*
 * Checks the coordinate arithmetic of rectangles and points. A rectangle may hold crossed edges as
 * a plain value, and IsValid() is what reports them. Mutating calls are chained on one object,
 * each step starting from the previous result, while the Copy variants must return a new value and
 * leave their source alone.
 */
#include <Rect.h>

#include <gtest/gtest.h>

namespace {

// Comparing edge by edge makes a failure name the edge that is off, and tolerates float rounding.
void expectRect(const BRect& rect, float left, float top, float right, float bottom)
{
	EXPECT_FLOAT_EQ(rect.left, left);
	EXPECT_FLOAT_EQ(rect.top, top);
	EXPECT_FLOAT_EQ(rect.right, right);
	EXPECT_FLOAT_EQ(rect.bottom, bottom);
}

TEST(RectTest, EdgesAreInsideTheRectangle)
{
	// Ten by ten pixels: both edges belong to the rectangle, so the
	// difference of the coordinates is one less than the pixels covered.
	BRect rect(0, 0, 9, 9);
	EXPECT_FLOAT_EQ(rect.Width(), 9);
	EXPECT_FLOAT_EQ(rect.Height(), 9);
	EXPECT_EQ(rect.IntegerWidth(), 9);
	EXPECT_EQ(rect.IntegerHeight(), 9);
	EXPECT_TRUE(rect.Contains(BPoint(9, 9)));
	EXPECT_TRUE(rect.Contains(BPoint(0, 0)));
	EXPECT_FALSE(rect.Contains(BPoint(9.5f, 0)));

	// Fractions round up: 2.25 gives 3, where rounding to nearest would give 2.
	EXPECT_EQ(BRect(0, 0, 2.25f, 1.5f).IntegerWidth(), 3);
	EXPECT_EQ(BRect(0, 0, 2.25f, 1.5f).IntegerHeight(), 2);

	EXPECT_FALSE(BRect().IsValid());
	// Equal edges still cover one pixel under the inclusive rule, so this is valid. In the next
	// case left 5 exceeds right 4, and one crossed axis is enough to fail.
	EXPECT_TRUE(BRect(5, 5, 5, 5).IsValid());
	EXPECT_FALSE(BRect(5, 5, 4, 9).IsValid());
	EXPECT_EQ(BRect(BPoint(1, 2), BPoint(3, 4)), BRect(1, 2, 3, 4));
	EXPECT_EQ(BRect(1, 2, 3, 4).RightBottom(), BPoint(3, 4));
	EXPECT_EQ(BRect(1, 2, 3, 4).LeftBottom(), BPoint(1, 4));
	EXPECT_EQ(BRect(1, 2, 3, 4).RightTop(), BPoint(3, 2));
}

TEST(RectTest, OffsetsKeepTheSize)
{
	BRect rect(10, 20, 109, 69);
	rect.OffsetBy(5, -20);
	expectRect(rect, 15, 0, 114, 49);
	// The left top corner goes to the given point and the opposite corner follows: right becomes
	// 114 - 15 = 99.
	rect.OffsetTo(0, 0);
	expectRect(rect, 0, 0, 99, 49);
	rect.OffsetTo(BPoint(-10, 7));
	expectRect(rect, -10, 7, 89, 56);
	rect.OffsetBy(BPoint(10, -7));
	expectRect(rect, 0, 0, 99, 49);

	BRect original(1, 2, 3, 4);
	expectRect(original.OffsetByCopy(10, 10), 11, 12, 13, 14);
	expectRect(original.OffsetToCopy(0, 0), 0, 0, 2, 2);
	expectRect(original, 1, 2, 3, 4);
}

TEST(RectTest, InsetMovesEveryEdge)
{
	BRect rect(0, 0, 99, 49);
	rect.InsetBy(10, 5);
	expectRect(rect, 10, 5, 89, 44);
	rect.InsetBy(-10, -5);
	expectRect(rect, 0, 0, 99, 49);
	// Insetting by 60 from both sides crosses the edges: left is 60 and right is 99 - 60 = 39. The
	// result is not clamped.
	expectRect(rect.InsetByCopy(60, 0), 60, 0, 39, 49);
	EXPECT_FALSE(rect.InsetByCopy(60, 0).IsValid());
	expectRect(rect, 0, 0, 99, 49);
}

TEST(RectTest, IntersectionAndUnion)
{
	BRect a(0, 0, 9, 9);
	BRect b(5, 5, 14, 14);
	BRect apart(20, 20, 30, 30);
	EXPECT_TRUE(a.Intersects(b));
	EXPECT_TRUE(a.Intersects(BRect(9, 9, 12, 12))); // a shared edge pixel
	EXPECT_FALSE(a.Intersects(apart));
	EXPECT_FALSE(a.Intersects(BRect()));
	EXPECT_EQ(a & b, BRect(5, 5, 9, 9));
	// Rectangles that do not meet still yield a value, so the caller has to test IsValid().
	EXPECT_FALSE((a & apart).IsValid());
	EXPECT_EQ(a | b, BRect(0, 0, 14, 14));
	EXPECT_TRUE(BRect(0, 0, 14, 14).Contains(a));
	EXPECT_FALSE(a.Contains(b));
	EXPECT_NE(a, b);
}

TEST(PointTest, Arithmetic)
{
	BPoint p(1, 2);
	EXPECT_EQ(p + BPoint(3, 4), BPoint(4, 6));
	EXPECT_EQ(p - BPoint(3, 4), BPoint(-2, -2));
	p += BPoint(1, 1);
	EXPECT_EQ(p, BPoint(2, 3));
	p -= BPoint(2, 3);
	EXPECT_EQ(p, BPoint());
	p.Set(7, 8);
	// Only the second coordinate differs, so a comparison that looked at the first alone would
	// fail here.
	EXPECT_NE(p, BPoint(7, 9));
}

} // namespace
