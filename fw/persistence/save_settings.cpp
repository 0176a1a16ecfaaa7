/*
 * Turns slot numbers and save times into text, following the settings passed in. A label's time
 * goes from GetTimeString either through Put, where the user's locale shapes it, or through
 * FormatCustomTime, which walks the pattern itself and uses fixed English day and month names.
 * Both paths first break the time into local calendar fields with LocalTime. The suffix and the
 * seconds count stand apart from this.
 */
#include "fw/persistence/save_settings.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "fw/core/saved_text.h"

namespace fw {
namespace {

// localtime_r fills the caller's own struct, where std::localtime would share one static buffer
// between threads.
std::tm LocalTime(std::chrono::system_clock::time_point time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// The user's locale, or the classic one when the environment names none that exists.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

std::string Put(const std::tm& tm, const char* pattern) {
    std::ostringstream out;
    out.imbue(UserLocale());
    out << std::put_time(&tm, pattern);
    return out.str();
}

// Pads with leading zeros but never cuts: 7 at width 2 gives "07", 2024 at width 3 stays "2024".
// The early return also keeps the subtraction below from wrapping.
std::string Padded(int value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) >= width) return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

}  // namespace

// With profiles on and profile 2 active, slot 3 with profileID -1 gives "_3_2"; with profiles off,
// profileID is ignored and the result is "_3".
std::string GenerateSaveSuffix(const SaveStorageSettings& settings, int saveID, int profileID) {
    if (!settings.useProfiles) return "_" + SavedText::ToText(saveID);
    int profile = profileID == -1 ? settings.activeProfileID : profileID;
    return "_" + SavedText::ToText(saveID) + "_" + SavedText::ToText(profile);
}

std::string GetTimeString(const SaveStorageSettings& settings, std::chrono::system_clock::time_point time) {
    switch (settings.saveTimeDisplay) {
        case SaveTimeDisplay::None:
            return "";
        case SaveTimeDisplay::CustomFormat:
            return " (" + FormatCustomTime(settings.customSaveFormat, time) + ")";
        case SaveTimeDisplay::DateOnly:
            return " (" + Put(LocalTime(time), "%x") + ")";
        case SaveTimeDisplay::TimeAndDate:
            // %x follows the locale, while %R is 24-hour hours and minutes.
            return " (" + Put(LocalTime(time), "%x %R") + ")";
    }
    return "";
}

std::string FormatCustomTime(std::string_view format, std::chrono::system_clock::time_point time) {
    static const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    std::tm tm = LocalTime(time);
    auto sinceEpoch = time.time_since_epoch();
    long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    // For times before 1970 the remainder can be negative, so -250 becomes 750 and the value stays
    // within 0 to 999.
    if (millis < 0) millis += 1000;
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // A run is the same character repeated. The d, M, y and f cases consume all of it; h, H,
        // m, s and t take at most two, leaving the rest for the next pass, so "HHH" at nine
        // o'clock gives "09" and then "9".
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        auto take = [&](std::size_t n) { i += n; };
        switch (c) {
            case 'd':
                if (run == 1)
                    out += std::to_string(tm.tm_mday);
                else if (run == 2)
                    out += Padded(tm.tm_mday, 2);
                else if (run == 3)
                    out += std::string(days[tm.tm_wday]).substr(0, 3);
                else
                    out += days[tm.tm_wday];
                take(run);
                break;
            case 'M':
                if (run == 1)
                    out += std::to_string(tm.tm_mon + 1);
                else if (run == 2)
                    out += Padded(tm.tm_mon + 1, 2);
                else if (run == 3)
                    out += std::string(months[tm.tm_mon]).substr(0, 3);
                else
                    out += months[tm.tm_mon];
                take(run);
                break;
            case 'y': {
                int year = tm.tm_year + 1900;
                // For 2005, "y" gives "5", "yy" gives "05", "yyyy" gives "2005" and "yyyyy" gives
                // "02005".
                if (run == 1)
                    out += std::to_string(year % 100);
                else if (run == 2)
                    out += Padded(year % 100, 2);
                else
                    out += Padded(year, static_cast<int>(run));
                take(run);
                break;
            }
            case 'h': {
                int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
                out += run == 1 ? std::to_string(hour) : Padded(hour, 2);
                take(std::min<std::size_t>(run, 2));
                break;
            }
            case 'H':
                out += run == 1 ? std::to_string(tm.tm_hour) : Padded(tm.tm_hour, 2);
                take(std::min<std::size_t>(run, 2));
                break;
            case 'm':
                out += run == 1 ? std::to_string(tm.tm_min) : Padded(tm.tm_min, 2);
                take(std::min<std::size_t>(run, 2));
                break;
            case 's':
                out += run == 1 ? std::to_string(tm.tm_sec) : Padded(tm.tm_sec, 2);
                take(std::min<std::size_t>(run, 2));
                break;
            case 'f': {
                // Only milliseconds are known, so zeros fill up to seven digits: 45 ms becomes
                // "0450000", and "ff" cuts that to "04" without rounding. A longer run still
                // prints seven.
                std::string digits = Padded(static_cast<int>(millis), 3) + "0000";
                out += digits.substr(0, std::min<std::size_t>(run, 7));
                take(run);
                break;
            }
            case 't':
                out += run == 1 ? (tm.tm_hour < 12 ? "A" : "P") : (tm.tm_hour < 12 ? "AM" : "PM");
                take(std::min<std::size_t>(run, 2));
                break;
            case '\'':
            case '"': {
                // The literal ends at the same kind of quote, so the other kind may appear inside
                // it. Without a closing quote it takes the rest of the format, and i then lands
                // past the end, which stops the loop.
                std::size_t end = format.find(c, i + 1);
                if (end == std::string_view::npos) end = format.size();
                out.append(format.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case '\\':
                // A backslash at the very end adds nothing.
                if (i + 1 < format.size()) out += format[i + 1];
                i += 2;
                break;
            default:
                out += c;
                ++i;
                break;
        }
    }
    return out;
}

long long SecondsSince2015Local(std::chrono::system_clock::time_point time) {
    std::tm start{};
    start.tm_year = 2015 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    // -1 lets mktime work out whether daylight saving applied on that date. The result is elapsed
    // time, so later clock changes do not shift it, and it is negative for times before 2015.
    start.tm_isdst = -1;
    std::time_t origin = std::mktime(&start);
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    return static_cast<long long>(t) - static_cast<long long>(origin);
}

}  // namespace fw
