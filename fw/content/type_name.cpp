/*
 * Turns a std::type_info into readable text: FullTypeName demangles the C++ name, and
 * ShortTypeName shortens that result for messages and schema names.
 */
#include "fw/content/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace fw {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a buffer from malloc, hence std::free as the deleter. If it fails, the
    // raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Drop namespace qualifiers outside template arguments: "a::b::C<d::E>" -> "C<d::E>".
    int angle = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++angle;
        else if (c == '>')
            --angle;
        else if (angle == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

}  // namespace fw
