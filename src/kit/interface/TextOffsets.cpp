/*
 * Converts between byte offsets in UTF-8 text and positions in UTF-16 units by counting the units
 * of the characters passed.
 */
#include "KitPrivate.h"

#include "Utf8.h"

#include <algorithm>

namespace BPrivate {

int32 utf8_offset_to_position(const std::string& text, int32 offset)
{
	int32 position = 0;
	int32 end = std::clamp<int32>(offset, 0, (int32)text.size());
	for (int32 i = 0; i < end; i++) {
		uint8 byte = (uint8)text[i];
		if (Utf8IsContinuation((char)byte))
			continue;
		// Characters beyond the basic plane take two UTF-16 units.
		position += byte >= 0xf0 ? 2 : 1;
	}
	return position;
}

int32 position_to_utf8_offset(const std::string& text, int32 position)
{
	int32 units = 0;
	int32 i = 0;
	int32 size = (int32)text.size();
	// A position inside a surrogate pair moves to the character's end: one ASCII letter and a
	// four-byte character give offset 5 for position 2.
	while (i < size && units < position) {
		uint8 byte = (uint8)text[i];
		units += byte >= 0xf0 ? 2 : 1;
		i++;
		while (i < size && Utf8IsContinuation(text[i]))
			i++;
	}
	return i;
}

} // namespace BPrivate
