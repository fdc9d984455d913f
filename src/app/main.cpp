#include "PelcorApp.h"

int main(int, char**)
{
	PelcorApp* app = new PelcorApp;
	app->Run();
	delete app;
	return 0;
}
