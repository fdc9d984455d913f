#ifndef GRAPHICS_DEFS_H
#define GRAPHICS_DEFS_H

#include "SupportDefs.h"

// A colour as the views use it. An alpha of 0 is what the windows' own
// grey uses; the kit draws every colour opaque.
struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue
			&& alpha == other.alpha;
	}
	bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}

#endif // GRAPHICS_DEFS_H
