// Names of enumeration values for authored content: one table per enum, declared next to the enum.
//
//   enum class AutoManual { Automatic = 0, Manual = 1 };
//   FW_ENUM(AutoManual, Automatic, Manual)
//
// The macro defines `FwEnumTable(AutoManual)`, found by argument-dependent lookup, so it must sit in
// the enum's own namespace. For an enum nested in a class, write `friend FW_ENUM(...)` inside the
// class. Authored files may give a value by its name or its number; the table holds both, with the
// numbers taken from the enum itself so they can never drift from the code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fw {

struct EnumEntry {
    long long value;
    std::string_view name;
};

struct EnumTable {
    std::string_view typeName;
    std::vector<EnumEntry> entries;

    const EnumEntry* FindName(std::string_view name) const {
        for (const auto& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    const EnumEntry* FindValue(long long value) const {
        for (const auto& e : entries)
            if (e.value == value) return &e;
        return nullptr;
    }
    // "Automatic (0), Manual (1)", for messages.
    std::string Describe() const {
        std::string out;
        for (const auto& e : entries) {
            if (!out.empty()) out += ", ";
            out += e.name;
            out += " (" + std::to_string(e.value) + ")";
        }
        return out;
    }
};

// For enums of other layers (engine), whose namespace the framework does not extend: specialise
// inside namespace fw with FW_EXTERNAL_ENUM(engine::AxisType, KeyOrMouseButton, ...).
template <class E>
struct ExternalEnumTable;

template <class E>
concept AdlNamedEnum = std::is_enum_v<E> && requires(E e) {
    { FwEnumTable(e) } -> std::convertible_to<const EnumTable&>;
};
template <class E>
concept ExternallyNamedEnum = std::is_enum_v<E> && requires {
    { ExternalEnumTable<E>::Table() } -> std::convertible_to<const EnumTable&>;
};
template <class E>
concept NamedEnum = AdlNamedEnum<E> || ExternallyNamedEnum<E>;

// "AxisType" for "engine::AxisType".
constexpr std::string_view ShortEnumName(std::string_view qualified) {
    auto at = qualified.rfind("::");
    return at == std::string_view::npos ? qualified : qualified.substr(at + 2);
}

template <NamedEnum E>
const EnumTable& EnumTableOf() {
    if constexpr (AdlNamedEnum<E>) {
        return FwEnumTable(E{});
    } else {
        return ExternalEnumTable<E>::Table();
    }
}

// The authored name of a value; empty when the value has no name.
template <NamedEnum E>
std::string_view EnumToName(E value) {
    const EnumEntry* e = EnumTableOf<E>().FindValue(static_cast<long long>(value));
    return e ? e->name : std::string_view{};
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    const EnumEntry* e = EnumTableOf<E>().FindName(name);
    if (!e) return std::nullopt;
    return static_cast<E>(e->value);
}

}  // namespace fw

// Preprocessor loop: applies m(fixed, x) to each further argument (up to about 340 of them).
#define FW_PP_PARENS ()
#define FW_PP_EXPAND(...) FW_PP_EXPAND4(FW_PP_EXPAND4(FW_PP_EXPAND4(FW_PP_EXPAND4(__VA_ARGS__))))
#define FW_PP_EXPAND4(...) FW_PP_EXPAND3(FW_PP_EXPAND3(FW_PP_EXPAND3(FW_PP_EXPAND3(__VA_ARGS__))))
#define FW_PP_EXPAND3(...) FW_PP_EXPAND2(FW_PP_EXPAND2(FW_PP_EXPAND2(FW_PP_EXPAND2(__VA_ARGS__))))
#define FW_PP_EXPAND2(...) FW_PP_EXPAND1(FW_PP_EXPAND1(FW_PP_EXPAND1(FW_PP_EXPAND1(__VA_ARGS__))))
#define FW_PP_EXPAND1(...) __VA_ARGS__
#define FW_PP_FOR_EACH(m, fixed, ...) __VA_OPT__(FW_PP_EXPAND(FW_PP_FOR_EACH_HELPER(m, fixed, __VA_ARGS__)))
#define FW_PP_FOR_EACH_HELPER(m, fixed, a1, ...) \
    m(fixed, a1) __VA_OPT__(FW_PP_FOR_EACH_AGAIN FW_PP_PARENS(m, fixed, __VA_ARGS__))
#define FW_PP_FOR_EACH_AGAIN() FW_PP_FOR_EACH_HELPER

#define FW_ENUM_ENTRY_(Enum, name) ::fw::EnumEntry{static_cast<long long>(Enum::name), #name},

#define FW_EXTERNAL_ENUM(Enum, ...)                                                                  \
    template <>                                                                                      \
    struct ExternalEnumTable<Enum> {                                                                 \
        static const ::fw::EnumTable& Table() {                                                      \
            static const ::fw::EnumTable table{::fw::ShortEnumName(#Enum),                           \
                                               {FW_PP_FOR_EACH(FW_ENUM_ENTRY_, Enum, __VA_ARGS__)}}; \
            return table;                                                                            \
        }                                                                                            \
    };

#define FW_ENUM(Enum, ...)                                                                       \
    inline const ::fw::EnumTable& FwEnumTable(Enum) {                                            \
        static const ::fw::EnumTable table{::fw::ShortEnumName(#Enum),                           \
                                           {FW_PP_FOR_EACH(FW_ENUM_ENTRY_, Enum, __VA_ARGS__)}}; \
        return table;                                                                            \
    }
