// fwtool: the developer tool for game folders.
//   fwtool validate <game folder>   check every file of the game; lists every error, exit 1 if any
//   fwtool schema                   print the content schema of all registered classes
//   fwtool save ...                 inspect and convert save and options files (save_commands.h)
#include <iostream>
#include <string_view>

#include "apps/common/content_commands.h"
#include "apps/common/game_loading.h"
#include "apps/fwtool/save_commands.h"

namespace {

int Usage(std::ostream& out = std::cerr, int status = 2) {
    out << "usage:\n"
           "  fwtool validate <game folder>\n"
           "  fwtool schema\n"
        << fwtool::SaveUsage();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h") return Usage(std::cout, 0);
    if (command == "save") return fwtool::RunSave(argc - 2, argv + 2, std::cout, std::cerr);
    apps::RegisterAllClasses();
    if (command == "validate" && argc == 3) return apps::RunValidate(argv[2], std::cout);
    if (command == "schema" && argc == 2) return apps::RunSchema(std::cout, std::cerr);
    return Usage();
}
