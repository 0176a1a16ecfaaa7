// Parsing authored JSON text within the content limits.
//
// Comments (// and /* */) are allowed. Nesting depth and array lengths are checked while parsing,
// before any deep or huge structure is built; a member name given twice in one object is an error.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "fw/content/content_error.h"
#include "fw/content/content_limits.h"

namespace fw {

// Parses `text` into `out`. False when the text is not acceptable; the reasons are added to
// `errors` under `file`.
bool ParseContentJson(std::string_view text, const std::string& file, const ContentLimits& limits,
                      ContentErrors& errors, nlohmann::json& out);

// Text from a file, quoted and shortened for a message: "\"abc\"".
std::string QuotedText(std::string_view text);

// A short description of a JSON value for "found ..." texts: "\"abc\"", "3.5", "an object", ...
std::string DescribeJson(const nlohmann::json& value);

}  // namespace fw
