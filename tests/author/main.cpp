#include <Application.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One application for the whole program: the windows need it, and each test
// makes and ends its own windows. Listing the tests (what CTest does to find
// them, without the offscreen platform) needs no application.
int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (GTEST_FLAG_GET(list_tests))
		return RUN_ALL_TESTS();
	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	BApplication* app = new BApplication("application/x-vnd.test-author");
	int result = RUN_ALL_TESTS();
	delete app;
	return result;
}
