// The main of the test programs whose tests make windows: one application
// for the whole program, since the views need it, and each test makes and
// ends its own windows. Listing the tests (what CTest does to find them,
// without the offscreen platform) needs no application. Every run gets a
// temporary home (TestEnvironment.h), made before Qt reads its settings.

#include "TestEnvironment.h"

#include <Application.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (GTEST_FLAG_GET(list_tests))
		return RUN_ALL_TESTS();
	TemporaryHome home;
	// The test program's own arguments are not files opened with it.
	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	BApplication* app = new BApplication("application/x-vnd.pelcor-test");
	int result = RUN_ALL_TESTS();
	delete app;
	return result;
}
