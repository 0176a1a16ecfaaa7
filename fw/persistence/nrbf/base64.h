// Base64 with the standard alphabet and "=" padding, as the binary save text uses it.
#pragma once

#include <string>
#include <string_view>

#include "fw/persistence/nrbf/result.h"

namespace fw::nrbf {

// No line breaks; the output length is a multiple of four.
std::string EncodeBase64(std::string_view bytes);

// Accepts what EncodeBase64 writes, and also tolerates ASCII white space anywhere (a hand-edited
// or line-wrapped file) and missing final padding. Any other character, padding that is not at the
// end, or a length that cannot be Base64 is an error.
Result<std::string> DecodeBase64(std::string_view text);

// DecodeBase64 into a caller's buffer (reusing its memory); "" on success, else the error.
std::string DecodeBase64Into(std::string_view text, std::string& out);

}  // namespace fw::nrbf
