/*
 * Holds typed values in one in-memory map and converts them to and from a JSON document with one
 * section per type. Opening a folder clears the map and fills it from the file. After that the
 * getters and setters touch only the map, and Save writes the whole map back. Setters pass through
 * one check for valid UTF-8, so that encoding does not meet text the JSON writer would reject. The
 * process-wide object sits in a single slot that is filled on first use and later reopened in
 * place.
 */
#include "engine/prefs.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/application.h"
#include "engine/files.h"
#include "engine/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {

// Save writes this under "format"; Load goes by the sections alone and does not compare it.
constexpr int kFormat = 1;
// Preferences are small; anything near this size is not a preferences file.
constexpr std::size_t kMaxPrefsBytes = std::size_t{16} * 1024 * 1024;

// Strict UTF-8 check (no overlong forms, no surrogates, nothing above U+10FFFF): the same text the
// JSON writer accepts.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            // These limits cut off the bad ranges at the first continuation byte: E0 9F BF would
            // be U+07FF, which fits in two bytes, and ED A0 80 would be the surrogate U+D800.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one there is.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The remaining count includes the lead byte, so a lone C3 at the end (1 left, 1 extra) is
        // refused before the loop below could read past the text.
        if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The float as a JSON number whose text is the float's shortest exact form ("0.1", not the double
// expansion of 0.1f). The writer prints the shortest form of the double, so this picks the double
// nearest that text, falling back to the exact widening if that double would not narrow back.
json FloatToJson(float f) {
    // JSON has no numbers for NaN and the infinities, so they are stored as strings that
    // FloatFromJson recognises.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = static_cast<double>(f);
    if (ec == std::errc()) {
        double shortest = 0;
        auto parsed = std::from_chars(buf, end, shortest);
        // Comparing bits instead of values also keeps the sign of zero, since -0.0 == 0.0. For
        // 0.1f the text "0.1" parses to the double 0.1, which narrows back to the same bits and is
        // used.
        if (parsed.ec == std::errc() &&
            std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) == std::bit_cast<std::uint32_t>(f))
            d = shortest;
    }
    return d;
}

// Accepts any JSON number, whole ones included, plus the three strings FloatToJson writes. Other
// input gives no value, and Load counts it as skipped.
std::optional<float> FloatFromJson(const json& v) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        return std::nullopt;
    }
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Anything below FLT_MAX plus half an ulp rounds to a finite float; the shortest text of FLT_MAX
    // itself ("3.4028235e+38") reads as a double just above FLT_MAX.
    constexpr double kFloatRoundsFinite = 0x1.ffffffp127;
    // The range is checked before the cast because converting a double that is out of float's
    // range is undefined. The bound itself is excluded: it is a tie that would round to infinity.
    if (!std::isfinite(d) || std::fabs(d) >= kFloatRoundsFinite) return std::nullopt;
    return static_cast<float>(d);
}

// The parser stores non-negative whole numbers as unsigned and negative ones as signed, so both
// forms are range-checked. 3000000000 is refused instead of wrapping, and 3.0 is refused because
// it is a floating-point number.
std::optional<int> IntFromJson(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

// A function-local static is built on the first call, so use during another unit's static
// initialisation still finds a constructed slot.
std::unique_ptr<Prefs>& InstanceSlot() {
    static std::unique_ptr<Prefs> instance;
    return instance;
}

}  // namespace

Prefs::Prefs(fs::path folder) {
    Open(std::move(folder));
}

// Without a folder the path is empty too, not a bare file name that would land in the current
// directory.
fs::path Prefs::filePath() const {
    return folder_.empty() ? fs::path() : folder_ / kFileName;
}

void Prefs::Open(fs::path folder) {
    folder_ = std::move(folder);
    // Load only adds or replaces entries, so values left here would mix with those of the new
    // folder.
    values_.clear();
    Load();
}

void Prefs::Load() {
    if (folder_.empty()) return;
    const fs::path path = filePath();
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // A missing file is the normal first run and is not logged. Other status errors give a type
    // that is not a regular file and are reported below.
    if (st.type() == fs::file_type::not_found) return;
    if (!fs::is_regular_file(st)) {
        LogError("prefs: " + path.string() + " is not a regular file; starting with no preferences");
        return;
    }

    std::optional<json> doc;
    if (auto bytes = ReadFileBytes(path, kMaxPrefsBytes)) {
        // With exceptions off, a syntax error yields a discarded value, which is not an object.
        // The one test below therefore covers both broken JSON and valid JSON of another shape,
        // such as a top-level array.
        json parsed = json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) doc = std::move(parsed);
    }
    if (!doc) {
        // Keep the unusable file for inspection instead of overwriting it on the next Save.
        fs::path aside = path;
        aside += ".corrupt";
        // Tries .corrupt, then .corrupt.1, .corrupt.2 and so on. symlink_status does not follow
        // links, so a dangling link also counts as a taken name.
        for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
            aside = path;
            aside += ".corrupt." + std::to_string(n);
        }
        fs::rename(path, aside, ec);
        if (ec)
            LogError("prefs: " + path.string() +
                     " is unusable and could not be moved aside: " + ec.message());
        else
            LogWarning("prefs: " + path.string() + " is unusable; kept as " + aside.string() +
                       ", starting with no preferences");
        return;
    }

    int skipped = 0;
    // Runs one reader over a named section. An absent section is fine, one that is not an object
    // counts as a single skip, and each entry the reader rejects counts as one.
    auto section = [&](const char* name, auto&& read) {
        auto it = doc->find(name);
        if (it == doc->end()) return;
        if (!it->is_object()) {
            ++skipped;
            return;
        }
        for (const auto& [key, value] : it->items()) {
            if (!read(key, value)) ++skipped;
        }
    };
    // Sections are read in the order strings, ints, floats, and a later one replaces an earlier
    // value. A hand-edited file with "volume" in both ints and floats ends up with the float.
    section("strings", [&](const std::string& key, const json& v) {
        if (!v.is_string()) return false;
        values_[key] = v.get<std::string>();
        return true;
    });
    section("ints", [&](const std::string& key, const json& v) {
        auto i = IntFromJson(v);
        if (i) values_[key] = *i;
        return i.has_value();
    });
    section("floats", [&](const std::string& key, const json& v) {
        auto f = FloatFromJson(v);
        if (f) values_[key] = *f;
        return f.has_value();
    });
    if (skipped > 0)
        LogWarning("prefs: skipped " + std::to_string(skipped) + " unreadable entries in " + path.string());
}

// Both checks come before the map is touched, so a refused Set leaves the key's earlier value in
// place.
void Prefs::SetValue(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        LogWarning("prefs: refused a key that is not valid UTF-8");
        return;
    }
    if (auto* s = std::get_if<std::string>(&value); s && !IsValidUtf8(*s)) {
        LogWarning("prefs: refused a value for \"" + std::string(key) + "\" that is not valid UTF-8");
        return;
    }
    // The map's transparent comparison looks up the view directly; a std::string key is built only
    // for a new entry.
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    SetValue(key, std::string(value));
}
void Prefs::SetInt(std::string_view key, int value) {
    SetValue(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    SetValue(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

// Types are not converted: after SetInt("x", 3), GetFloat("x", 1) returns 1.
float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

// True for a value of any type, so a Get of another type can still return its default.
bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Changes memory only; the entry leaves the file at the next Save, which rewrites everything.
void Prefs::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void Prefs::DeleteAll() {
    values_.clear();
}

bool Prefs::Save() {
    if (folder_.empty()) {
        LogError("prefs: no folder to save preferences in");
        return false;
    }
    std::error_code ec;
    // Creates missing parent folders too, and an existing folder is not an error.
    fs::create_directories(folder_, ec);
    if (ec) {
        LogError("prefs: cannot create " + folder_.string() + ": " + ec.message());
        return false;
    }

    // Starting as objects, not null, makes an empty section come out as {}, which Load accepts
    // without counting a skip.
    json strings = json::object(), ints = json::object(), floats = json::object();
    for (const auto& [key, value] : values_) {
        if (auto* s = std::get_if<std::string>(&value))
            strings[key] = *s;
        else if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else
            floats[key] = FloatToJson(std::get<float>(value));
    }
    json doc = {{"format", kFormat},
                {"strings", std::move(strings)},
                {"ints", std::move(ints)},
                {"floats", std::move(floats)}};
    std::string text;
    // dump throws on text it cannot encode. Catching it here makes Save return false before the
    // file is touched.
    try {
        text = doc.dump(2);
    } catch (const json::exception& e) {
        LogError(std::string("prefs: cannot encode preferences: ") + e.what());
        return false;
    }
    text += '\n';
    return WriteFileAtomic(filePath(), text);
}

Prefs& Prefs::Instance() {
    auto& slot = InstanceSlot();
    // The company and product names are read only at this moment; changing them later does not
    // move the open preferences.
    if (!slot)
        slot =
            std::make_unique<Prefs>(UserDataFolder(Application::companyName(), Application::productName()));
    return *slot;
}

void Prefs::SetInstanceFolder(fs::path folder) {
    auto& slot = InstanceSlot();
    // Called before the first Instance(), this creates the object directly in the given folder, so
    // the default folder is never loaded.
    if (!slot)
        slot = std::make_unique<Prefs>(std::move(folder));
    else
        slot->Open(std::move(folder));
}

}  // namespace engine
