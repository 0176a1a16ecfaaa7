// fwtool's save commands:
//   fwtool save inspect FILE                     the save or options file as readable JSON
//   fwtool save convert FILE --to FORMAT OUT     the same records in another format (json, xml, binary)
#pragma once

#include <ostream>

namespace fwtool {

// Arguments after "save". Returns the exit status: 0 done, 1 refused (the reason on `err`), 2 usage.
int RunSave(int argc, char** argv, std::ostream& out, std::ostream& err);

// The lines that fwtool --help shows for the save commands.
const char* SaveUsage();

}  // namespace fwtool
