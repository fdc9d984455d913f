/*
 * Parses the command line, checks that a display and the chosen Remitto file can be used, and then
 * runs the application until it quits. The path has to be set before PelcorApp is built, because
 * its constructor already reads the product list. Help and version return ahead of the display
 * check, so they work without one. The exit status is 2 for a wrong command line, 1 for a missing
 * display or an unusable file, and 0 otherwise.
 */
#include "PelcorApp.h"

#include <Application.h>

#include <AppResources.h>
#include <PelcorVersion.h>

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kProgram[] = "pelcor-author";

const char kUsage[] =
	"Usage: pelcor-author [--remitto PATH] [FILE...]\n"
	"Edit the product entries and administrative texts stored in a Remitto file.\n"
	"\n"
	"  -r, --remitto PATH  edit the Remitto file at PATH instead of the file\n"
	"                      named Remitto beside this program\n"
	"  -h, --help          show this help and exit\n"
	"  -V, --version       show the version and exit\n"
	"\n"
	"Each FILE is a product entry exchange file, imported as a new product\n"
	"(one file at a time).\n";

int usageError(const char* what, const char* argument)
{
	fprintf(stderr, "%s: %s '%s' (see '%s --help')\n", kProgram, what, argument, kProgram);
	return 2;
}

bool value(const char* name)
{
	const char* text = getenv(name);
	return text != nullptr && text[0] != '\0';
}

// Qt needs a display server unless it is told to draw without one
// (offscreen, for scripts and tests).
bool haveDisplay()
{
	if (value("DISPLAY") || value("WAYLAND_DISPLAY"))
		return true;
	const char* platform = getenv("QT_QPA_PLATFORM");
	if (platform == nullptr || platform[0] == '\0')
		return false;
	// Matches by prefix, so "wayland-egl" needs a display just as "wayland" does, while
	// "offscreen" does not.
	return strncmp(platform, "xcb", 3) != 0 && strncmp(platform, "wayland", 7) != 0;
}

} // namespace

int main(int argc, char** argv)
{
	static const option kOptions[] = {
		{"remitto", required_argument, nullptr, 'r'},
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		{nullptr, 0, nullptr, 0},
	};
	const char* remitto = nullptr;
	// Silences getopt's own messages. The leading colon in the option string makes a missing
	// argument come back as ':' instead of '?', so that it gets its own wording below.
	opterr = 0;
	int option;
	while ((option = getopt_long(argc, argv, ":r:hV", kOptions, nullptr)) != -1) {
		switch (option) {
			case 'r':
				if (optarg[0] == '\0')
					return usageError("an empty file name for", argv[optind - 1]);
				remitto = optarg;
				break;
			case 'h':
				fputs(kUsage, stdout);
				return 0;
			case 'V':
				printf("%s %s\n", kProgram, PELCOR_VERSION);
				return 0;
			case ':':
				return usageError("a file name is needed after", argv[optind - 1]);
			default:
				// An unknown short option leaves its letter in optopt; for an unknown long one
				// optopt is 0 and the whole argument is quoted.
				return usageError("unknown option",
					optopt != 0 ? std::string("-").append(1, (char)optopt).c_str()
								: argv[optind - 1]);
		}
	}

	if (!haveDisplay()) {
		fprintf(
			stderr, "%s: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n", kProgram);
		return 1;
	}

	if (remitto != nullptr) {
		struct stat info;
		if (stat(remitto, &info) != 0) {
			fprintf(stderr, "%s: cannot use '%s' as the Remitto file: %s\n", kProgram, remitto,
				strerror(errno));
			return 1;
		}
		if (!S_ISREG(info.st_mode)) {
			fprintf(stderr, "%s: cannot use '%s' as the Remitto file: not a regular file\n",
				kProgram, remitto);
			return 1;
		}
		SetRemittoPath(remitto);
	}

	// What follows the options are the files opened with the program.
	std::vector<std::string> files(argv + optind, argv + argc);
	BPrivate::set_launch_arguments(&files);

	PelcorApp* app = new PelcorApp;
	app->Run();
	delete app;
	return 0;
}
