#ifndef BEEP_H
#define BEEP_H

#include "SupportDefs.h"

// Sounds the system beep. Safe from any thread. Returns B_OK.
status_t beep();

namespace BPrivate {

// The kit's application installs the function that really makes the sound;
// until then a beep is only counted.
void set_beep_sound(void (*sound)());

// Test hook: the number of beeps since start-up or the last reset. Product
// code never reads it.
int32 beep_count();
void reset_beep_count();

} // namespace BPrivate

#endif // BEEP_H
