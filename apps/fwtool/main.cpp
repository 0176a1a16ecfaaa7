// fwtool: the developer tool for game folders.
//   fwtool validate <game folder>   check every file of the game; lists every error, exit 1 if any
//   fwtool schema                   print the content schema of all registered classes
#include <iostream>
#include <string_view>

#include "apps/common/content_commands.h"
#include "apps/common/game_loading.h"

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  fwtool validate <game folder>\n"
                 "  fwtool schema\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string_view command = argv[1];
    apps::RegisterAllClasses();
    if (command == "validate" && argc == 3) return apps::RunValidate(argv[2], std::cout);
    if (command == "schema" && argc == 2) return apps::RunSchema(std::cout, std::cerr);
    return Usage();
}
