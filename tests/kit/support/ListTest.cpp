/*
 * Exercises a list of untyped pointers through insertion, removal, lookup and copying. The entries
 * are addresses inside one static array, so identity alone tells them apart, and a list is
 * flattened into a vector when order and length are to be compared together. The parameterized
 * test repeats one long sequence for several block sizes, while the others cover bad indexes, null
 * entries and the independence of copies.
 */
#include <List.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct addresses to store; the list never dereferences them.
int gItems[64];

// The index must stay below 64. Equal indexes give equal addresses, which the lookup tests rely
// on.
void* item(int index)
{
	return &gItems[index];
}

std::vector<void*> contents(const BList& list)
{
	std::vector<void*> result;
	for (int32 i = 0; i < list.CountItems(); i++)
		result.push_back(list.ItemAt(i));
	return result;
}

class ListTest : public testing::TestWithParam<int32> {};

// Every operation must behave the same whatever the block size, including
// across the points where storage grows and shrinks.
TEST_P(ListTest, AddInsertRemoveAcrossBlockBoundaries)
{
	BList list(GetParam());
	EXPECT_TRUE(list.IsEmpty());
	for (int i = 0; i < 40; i++)
		ASSERT_TRUE(list.AddItem(item(i)));
	EXPECT_EQ(list.CountItems(), 40);
	for (int i = 0; i < 40; i++)
		ASSERT_EQ(list.ItemAt(i), item(i)) << i;

	// Inserts at the front, in the middle and at the end. The first shifts the originals up by
	// one, so index 20 holds item(19), which the second then pushes to 21.
	ASSERT_TRUE(list.AddItem(item(50), 0));
	ASSERT_TRUE(list.AddItem(item(51), 20));
	ASSERT_TRUE(list.AddItem(item(52), list.CountItems()));
	// An index equal to the count appends, so count + 1 is the first one refused. The total of 43
	// confirms that neither refused call added anything.
	EXPECT_FALSE(list.AddItem(item(53), list.CountItems() + 1));
	EXPECT_FALSE(list.AddItem(item(53), -1));
	EXPECT_EQ(list.CountItems(), 43);
	EXPECT_EQ(list.FirstItem(), item(50));
	EXPECT_EQ(list.ItemAt(20), item(51));
	EXPECT_EQ(list.LastItem(), item(52));
	EXPECT_EQ(list.ItemAt(21), item(19));

	// Removing by index returns the item; most of the list goes away so
	// storage shrinks while the remaining items stay in order.
	EXPECT_EQ(list.RemoveItem((int32)0), item(50));
	// Taking out item(50) moved item(51) from index 20 down to 19.
	EXPECT_EQ(list.RemoveItem((int32)19), item(51));
	EXPECT_EQ(list.RemoveItem(list.CountItems() - 1), item(52));
	// Repeated removal at index 1 takes item(1) through item(37), closing the gap each time and
	// leaving the first item and the last two.
	while (list.CountItems() > 3)
		ASSERT_NE(list.RemoveItem((int32)1), nullptr);
	EXPECT_EQ(contents(list), (std::vector<void*>{item(0), item(38), item(39)}));

	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), nullptr);
	ASSERT_TRUE(list.AddItem(item(7)));
	EXPECT_EQ(contents(list), std::vector<void*>{item(7)});
}

// Negative and zero sizes must work too. The small ones are crossed many times, while 100 exceeds
// the 43 items the test holds at its peak.
INSTANTIATE_TEST_SUITE_P(BlockSizes, ListTest, testing::Values(-5, 0, 1, 2, 3, 20, 100));

TEST(ListLookup, OutOfRangeAndMissingItems)
{
	BList list;
	EXPECT_EQ(list.ItemAt(0), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.LastItem(), nullptr);
	// The cast selects removal by index; a literal 0 is also a null pointer constant.
	EXPECT_EQ(list.RemoveItem((int32)0), nullptr);
	EXPECT_FALSE(list.RemoveItem(item(0)));

	list.AddItem(item(1));
	list.AddItem(item(2));
	list.AddItem(item(1));
	EXPECT_EQ(list.ItemAt(3), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.IndexOf(item(1)), 0);
	EXPECT_EQ(list.IndexOf(item(2)), 1);
	EXPECT_EQ(list.IndexOf(item(3)), -1);
	EXPECT_TRUE(list.HasItem(item(2)));
	EXPECT_FALSE(list.HasItem(item(3)));

	// By item: only the first occurrence goes.
	EXPECT_TRUE(list.RemoveItem(item(1)));
	EXPECT_EQ(contents(list), (std::vector<void*>{item(2), item(1)}));
	EXPECT_FALSE(list.RemoveItem(item(3)));
	EXPECT_EQ(list.CountItems(), 2);
}

TEST(ListLookup, NullItemsAreItems)
{
	BList list;
	ASSERT_TRUE(list.AddItem(nullptr));
	ASSERT_TRUE(list.AddItem(item(0)));
	// ItemAt() also returns null for a bad index, so the count and IndexOf() are what prove that
	// the null was stored.
	EXPECT_EQ(list.CountItems(), 2);
	EXPECT_EQ(list.IndexOf(nullptr), 0);
	EXPECT_TRUE(list.RemoveItem((void*)nullptr));
	EXPECT_EQ(contents(list), std::vector<void*>{item(0)});
}

TEST(ListCopy, CopiesAreIndependent)
{
	BList original(3);
	for (int i = 0; i < 7; i++)
		original.AddItem(item(i));
	BList copy(original);
	BList assigned;
	// The target starts non-empty to show that assignment replaces its contents instead of
	// appending.
	assigned.AddItem(item(40));
	assigned = original;
	// The original changes only after both copies exist; with shared storage they would lose
	// item(0) here.
	original.RemoveItem((int32)0);
	original.AddItem(item(30));

	std::vector<void*> expected;
	for (int i = 0; i < 7; i++)
		expected.push_back(item(i));
	EXPECT_EQ(contents(copy), expected);
	EXPECT_EQ(contents(assigned), expected);
	copy.AddItem(item(31));
	EXPECT_EQ(copy.CountItems(), 8);

	// Self-assignment must keep the items, which clearing the target before copying would lose.
	assigned = assigned;
	EXPECT_EQ(contents(assigned), expected);
}

} // namespace
