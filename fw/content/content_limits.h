// Bounds on what loading a game folder may consume, so that a hostile or broken file cannot exhaust
// memory or the stack. Exceeding one is an ordinary content error naming the file.
#pragma once

#include <cstddef>

namespace fw {

struct ContentLimits {
    std::size_t maxJsonFileBytes = 16u << 20;   // one JSON file
    std::size_t maxAssetFileBytes = 64u << 20;  // one non-JSON asset (image, sound)
    std::size_t maxTotalBytes = 512u << 20;     // everything one game load reads
    std::size_t maxFiles = 10000;               // files one game load reads
    int maxDepth = 64;                          // nesting of arrays and objects in a JSON file
    std::size_t maxArrayLength = 100000;        // elements of one JSON array
    std::size_t maxErrors = 1000;               // errors kept (the rest are counted)
};

}  // namespace fw
