#ifndef TEST_ENVIRONMENT_H
#define TEST_ENVIRONMENT_H

// A home of its own for one run of a test program: a temporary folder that
// becomes HOME, with the XDG_* folders inside it, made when the run starts
// and removed when it ends. What Qt or a program under test keeps for the
// user (settings, the file dialog's history, caches) lands there and never
// in the home folder of the user who runs the tests.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

class TemporaryHome {
public:
	TemporaryHome()
	{
		const char* tmp = getenv("TMPDIR");
		std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp")
			+ "/pelcor-test-home-XXXXXX";
		if (mkdtemp(pattern.data()) == nullptr) {
			perror("pelcor tests: cannot make a temporary home");
			abort();
		}
		fRoot = pattern;
		setenv("HOME", fRoot.c_str(), 1);
		struct Folder {
			const char* variable;
			const char* name;
		};
		static const Folder kFolders[] = {
			{"XDG_CONFIG_HOME", ".config"},
			{"XDG_DATA_HOME", ".local/share"},
			{"XDG_STATE_HOME", ".local/state"},
			{"XDG_CACHE_HOME", ".cache"},
			{"XDG_RUNTIME_DIR", "runtime"},
		};
		for (const Folder& folder : kFolders) {
			std::string path = fRoot + "/" + folder.name;
			std::filesystem::create_directories(path);
			setenv(folder.variable, path.c_str(), 1);
		}
		// Qt refuses a runtime folder that others may enter.
		chmod((fRoot + "/runtime").c_str(), 0700);
	}

	~TemporaryHome()
	{
		std::error_code ignored;
		std::filesystem::remove_all(fRoot, ignored);
	}

	TemporaryHome(const TemporaryHome&) = delete;
	TemporaryHome& operator=(const TemporaryHome&) = delete;

	const std::string& Path() const { return fRoot; }

private:
	std::string fRoot;
};

#endif // TEST_ENVIRONMENT_H
