#ifndef PICTURES_H
#define PICTURES_H

// Pictures of what is on screen, for a program that shows the windows to a
// person (the screenshots program). Each waits, running the GUI as
// run_until does, for what it pictures to be on screen, and then writes a
// PNG of it at path, scale times its real size pixel for pixel.

#include "SupportDefs.h"

class BFilePanel;
class BWindow;

namespace BPrivate {

// The window's content. B_BAD_VALUE for a null window or path or a scale
// below 1, B_TIMED_OUT when the window does not come on screen, B_IO_ERROR
// when the file cannot be written.
status_t save_window_picture(const BWindow* window, const char* path, int32 scale);

// The showing panel, once its folder's listing (read on a worker thread)
// holds at least entries entries. Statuses as above; B_NAME_NOT_FOUND
// when the panel has no dialog on screen.
status_t save_file_panel_picture(
	const BFilePanel* panel, const char* path, int32 scale, int32 entries);

} // namespace BPrivate

#endif // PICTURES_H
