/*
 * Carries out the save subcommands on one file at a time: showing it as JSON or rewriting it in
 * another format. Both start with Read, which loads the whole file and parses it whatever its
 * format, so the commands work on the same parsed form. Results go to `out` and reasons for
 * refusal to `err`, and the exit status separates a bad command line (2) from a file that could
 * not be handled (1).
 */
#include "apps/fwtool/save_commands.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/files.h"
#include "fw/persistence/any_save_text.h"
#include "fw/persistence/file_format_handler.h"

namespace fwtool {
namespace {

constexpr const char* kUsage =
    "  fwtool save inspect <file>\n"
    "      print a save or options file (binary, JSON or XML) as JSON, with its slot facts\n"
    "  fwtool save convert <file> --to binary|json|xml <out>\n"
    "      rewrite a save or options file in another format\n";

// Reads and inspects the file; nothing (with the reason on `err`) when it cannot be used.
std::optional<fw::AnySaveText> Read(const std::string& file, std::size_t& bytes, std::ostream& err) {
    std::optional<std::string> text = engine::ReadFileBytes(file, fw::kMaxSaveTextBytes);
    if (!text) {
        // The error_code overload keeps exists from throwing; if the check itself fails, the
        // message is "no such file".
        std::error_code ec;
        err << file << ": "
            << (std::filesystem::exists(file, ec) ? "cannot be read (or is too large)" : "no such file")
            << "\n";
        return std::nullopt;
    }
    // Set once the file has been read, even if parsing then fails; it is the size on disk, not
    // that of the parsed form.
    bytes = text->size();
    std::string error;
    auto saved = fw::ReadAnySaveText(*text, error);
    if (!saved) err << file << ": " << error << "\n";
    return saved;
}

// Maps the command-line spelling to the method name ConvertSaveText expects. Matching is exact, so
// "JSON" is unknown.
std::optional<std::string> MethodFor(std::string_view name) {
    if (name == "json") return "Json";
    if (name == "xml") return "XML";
    if (name == "binary") return "Binary";
    return std::nullopt;
}

}  // namespace

const char* SaveUsage() {
    return kUsage;
}

int RunSave(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // The argument count is tested first, so argv is not indexed beyond its end.
    if (argc == 2 && std::string_view(argv[0]) == "inspect") {
        std::size_t bytes = 0;
        auto saved = Read(argv[1], bytes, err);
        if (!saved) return 1;
        out << fw::AnySaveTextToJson(*saved, fw::ParseSlotFileName(argv[1]), argv[1], bytes);
        return 0;
    }
    if (argc == 5 && std::string_view(argv[0]) == "convert" && std::string_view(argv[2]) == "--to") {
        // The format is checked before the file is opened, so a misspelt one gives status 2 even
        // if the input file is missing.
        std::optional<std::string> method = MethodFor(argv[3]);
        if (!method) {
            err << "unknown format '" << argv[3] << "': expected json, xml or binary\n";
            return 2;
        }
        std::size_t bytes = 0;
        auto saved = Read(argv[1], bytes, err);
        if (!saved) return 1;
        std::string error;
        std::optional<std::string> text = fw::ConvertSaveText(*saved, *method, error);
        if (!text) {
            err << argv[1] << ": " << error << "\n";
            return 1;
        }
        // Atomic: a failed write leaves any existing output file as it was.
        if (!engine::WriteFileAtomic(argv[4], *text)) {
            err << argv[4] << ": could not be written\n";
            return 1;
        }
        out << "wrote " << argv[4] << " (" << *method << ", " << text->size() << " bytes)\n";
        return 0;
    }
    err << "usage:\n" << kUsage;
    return 2;
}

}  // namespace fwtool
