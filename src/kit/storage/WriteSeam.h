#ifndef WRITE_SEAM_H
#define WRITE_SEAM_H

// Kit-internal: the steps by which a resource file is written anew, each
// one a system call that a test can make fail or watch, in the way of an
// environment with fault injection.

#include "SupportDefs.h"

namespace BPrivate {

enum class WriteStep {
	kCreateUnnamed, // the new file, unnamed (O_TMPFILE)
	kCreate,        // the new file as a named temporary, where unnamed fails
	kWrite,         // each transfer of bytes into the new file
	kSync,          // fsync of the new file
	kOwner,         // each fchown of the new file
	kLink,          // linking an unnamed new file into the folder
	kRename,        // renaming it over the old file
	kSyncFolder,    // fsync of the folder after the rename
};

// Called before each step with the hook's cookie. A nonzero result is an
// errno: the step then fails with it instead of running. Null (the
// default) runs every step. One hook for the whole process; set it while
// no write runs.
typedef int (*WriteStepHook)(WriteStep step, void* cookie);
void set_write_step_hook(WriteStepHook hook, void* cookie);

// What the hook says of step: 0 to run it, or the errno to fail with.
int write_step_fault(WriteStep step);

} // namespace BPrivate

#endif // WRITE_SEAM_H
