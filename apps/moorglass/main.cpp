// The player: plays a game folder in a window, or headless from an input script.
#include <iostream>
#include <string>
#include <vector>

#include "apps/common/play_session.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << apps::PlayUsage();
        return 0;
    }
    apps::PlayOptions options;
    if (auto error = apps::ParsePlayOptions(args, options)) {
        std::cerr << "moorglass: " << *error << "\n" << apps::PlayUsage();
        return 2;
    }
    return apps::RunPlay(options, std::cout);
}
