// The main of the test programs that make no window: every run gets a
// temporary home (TestEnvironment.h). Listing the tests needs none.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (GTEST_FLAG_GET(list_tests))
		return RUN_ALL_TESTS();
	TemporaryHome home;
	return RUN_ALL_TESTS();
}
