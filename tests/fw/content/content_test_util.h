// Helpers shared by the content tests: parse-and-read in one call, temporary game folders.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/content/class_registry.h"
#include "fw/content/content_error.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"

namespace contenttest {

// Every error as its printed line.
inline std::vector<std::string> Lines(const fw::ContentErrors& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors.list()) out.push_back(e.ToString());
    return out;
}

// Parses `text` as file "t.json" and reads it into `value`; returns the error lines.
template <class T>
std::vector<std::string> ReadText(std::string_view text, T& value, const fw::ClassRegistry& classes) {
    fw::ContentErrors errors;
    nlohmann::json doc;
    if (fw::ParseContentJson(text, "t.json", {}, errors, doc)) {
        fw::ReadContext context{classes, errors, "t.json"};
        fw::ReadInto(doc, value, context);
    }
    return Lines(errors);
}

// A fresh directory under the system's temporary folder, removed again on destruction.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative`, creating folders as needed.
    void Write(const std::string& relative, std::string_view text) const;

  private:
    std::filesystem::path path_;
};

}  // namespace contenttest
