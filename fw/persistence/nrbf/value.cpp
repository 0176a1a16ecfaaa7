/*
 * Compares two value trees depth first and stops at the first difference.
 */
#include "fw/persistence/nrbf/value.h"

#include <cstring>

namespace fw::nrbf {

bool Equal(const Value& a, const Value& b) {
    // Once the alternatives match, b.Get with the type found in a cannot return null, so the code
    // below dereferences it unchecked.
    if (a.data.index() != b.data.index()) return false;
    // Bytes are compared because == would call 0.0f and -0.0f equal, and NaN unequal to itself.
    if (const auto* f = a.Get<float>()) return std::memcmp(f, b.Get<float>(), sizeof(float)) == 0;
    if (const auto* d = a.Get<double>()) return std::memcmp(d, b.Get<double>(), sizeof(double)) == 0;
    if (const auto* o = a.Get<Object>()) {
        const Object& p = *b.Get<Object>();
        // Types compare by address, so matching records from two Schema instances differ.
        if (o->type != p.type || o->members.size() != p.members.size()) return false;
        for (std::size_t i = 0; i < o->members.size(); ++i)
            if (!Equal(o->members[i], p.members[i])) return false;
        return true;
    }
    if (const auto* l = a.Get<ValueList>()) {
        const ValueList& m = *b.Get<ValueList>();
        if (l->size() != m.size()) return false;
        for (std::size_t i = 0; i < l->size(); ++i)
            if (!Equal((*l)[i], m[i])) return false;
        return true;
    }
    if (const auto* v = a.Get<bool>()) return *v == *b.Get<bool>();
    if (const auto* v = a.Get<std::int32_t>()) return *v == *b.Get<std::int32_t>();
    if (const auto* v = a.Get<std::string>()) return *v == *b.Get<std::string>();
    return true;  // both Null
}

}  // namespace fw::nrbf
