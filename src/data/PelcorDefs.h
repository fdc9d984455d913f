#ifndef PELCOR_DEFS_H
#define PELCOR_DEFS_H

// The bool field of the 'awgn' message that the author window sends the
// application when it closes: true when the application's product list
// holds the confirmed edits and is to be stored.
inline constexpr char kAuthorWindowList[] = "list";

#endif // PELCOR_DEFS_H
