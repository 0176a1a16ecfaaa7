/*
 * Holds the type descriptions and record declarations the codec works from, and looks for mistakes
 * in them. Declarations may be added in whatever order, because a member type carries only a name,
 * which is looked up when a check or Resolve asks for it. Validation therefore belongs after the
 * last declaration. The checks return the first problem they meet as text, and an empty string
 * when there is none.
 */
#include "fw/persistence/nrbf/schema.h"

namespace fw::nrbf {

TypeRef TypeRef::ListOf(TypeRef element) {
    TypeRef t(TypeKind::List);
    // The element lives behind a shared pointer because a TypeRef cannot contain itself; copies of
    // the list type share the same constant element.
    t.element_ = std::make_shared<const TypeRef>(std::move(element));
    return t;
}

TypeRef TypeRef::ArrayOf(TypeRef element) {
    TypeRef t(TypeKind::Array);
    t.element_ = std::make_shared<const TypeRef>(std::move(element));
    return t;
}

std::string TypeRef::Describe() const {
    switch (kind_) {
        case TypeKind::Bool:
            return "bool";
        case TypeKind::Int:
            return "int";
        case TypeKind::Float:
            return "float";
        case TypeKind::Double:
            return "double";
        case TypeKind::String:
            return "string";
        case TypeKind::Enum:
        case TypeKind::Struct:
        case TypeKind::Class:
            return name_;
        case TypeKind::List:
            return "List<" + element_->Describe() + ">";
        case TypeKind::Array:
            return element_->Describe() + "[]";
    }
    return "?";
}

bool operator==(const TypeRef& a, const TypeRef& b) {
    if (a.kind_ != b.kind_ || a.name_ != b.name_) return false;
    // Only these two kinds have an element, so the pointers are dereferenced after the kinds are
    // known to match.
    if (a.kind_ == TypeKind::List || a.kind_ == TypeKind::Array) return *a.element_ == *b.element_;
    return true;
}

ClassSchema::ClassSchema(TypeKind kind, std::string name, std::vector<MemberSchema> members)
    : kind_(kind), name_(std::move(name)), members_(std::move(members)) {
    // emplace keeps the first index of a repeated name; the repeat stays in members_, where
    // Validate finds it.
    for (int i = 0; i < static_cast<int>(members_.size()); ++i) index_.emplace(members_[i].name, i);
}

int ClassSchema::MemberIndex(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

const ClassSchema& Schema::Add(TypeKind kind, std::string name, std::vector<MemberSchema> members) {
    // Each declaration is allocated on its own so its address survives growth of the vector;
    // byName_ and Object::type keep such addresses.
    classes_.push_back(std::make_unique<ClassSchema>(kind, std::move(name), std::move(members)));
    const ClassSchema* c = classes_.back().get();
    // A repeated name leaves the first declaration in byName_, so Find goes on returning that one,
    // while the name is noted for Validate.
    if (!byName_.emplace(c->Name(), c).second) duplicates_.push_back(c->Name());
    return *c;
}

const ClassSchema& Schema::AddClass(std::string name, std::vector<MemberSchema> members) {
    return Add(TypeKind::Class, std::move(name), std::move(members));
}

const ClassSchema& Schema::AddStruct(std::string name, std::vector<MemberSchema> members) {
    return Add(TypeKind::Struct, std::move(name), std::move(members));
}

const ClassSchema& Schema::AddEnum(std::string name) {
    return Add(TypeKind::Enum, std::move(name), {});
}

const ClassSchema* Schema::Find(std::string_view simpleName) const {
    auto it = byName_.find(simpleName);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassSchema* Schema::Resolve(const TypeRef& type) const {
    const ClassSchema* c = Find(type.Name());
    return c != nullptr && c->Kind() == type.Kind() ? c : nullptr;
}

// Returns a problem or "". A name is looked up but its members are not followed, so classes that
// refer to each other cannot make this loop.
std::string Schema::CheckType(const TypeRef& type, bool inContainer) const {
    switch (type.Kind()) {
        case TypeKind::Enum:
        case TypeKind::Struct:
        case TypeKind::Class: {
            if (inContainer && type.Kind() == TypeKind::Enum)
                return "a list or array of the enumeration '" + type.Name() + "' is not supported";
            // Find is used here, not Resolve, which would return null both for a missing name and
            // for a wrong kind.
            const ClassSchema* c = Find(type.Name());
            if (c == nullptr) return "the type '" + type.Name() + "' is not declared";
            if (c->Kind() != type.Kind()) return "the type '" + type.Name() + "' is declared as another kind";
            return "";
        }
        case TypeKind::List:
        case TypeKind::Array:
            // Refusing nesting first keeps the recursion below to one level: List<int> recurses
            // into int, List<int[]> stops here.
            if (type.Element().Kind() == TypeKind::List || type.Element().Kind() == TypeKind::Array)
                return "nested lists and arrays (" + type.Describe() + ") are not supported";
            return CheckType(type.Element(), true);
        default:
            return "";
    }
}

std::string Schema::Validate() const {
    if (!duplicates_.empty()) return "the type '" + duplicates_.front() + "' is declared twice";
    for (const auto& c : classes_) {
        if (c->Name().empty()) return "a type has no name";
        // The keys are views of the member names, which do not change while the loop runs.
        std::map<std::string_view, int> seen;
        for (const MemberSchema& m : c->Members()) {
            if (m.name.empty()) return "a member of '" + c->Name() + "' has no name";
            if (++seen[m.name] > 1)
                return "the member '" + m.name + "' of '" + c->Name() + "' is declared twice";
            std::string problem = CheckType(m.type, false);
            if (!problem.empty()) return "member '" + m.name + "' of '" + c->Name() + "': " + problem;
        }
    }
    return "";
}

std::string Schema::ValidateRoot(const TypeRef& root) const {
    // The whole schema is checked before the root, so a root type that is fine by itself still
    // fails when an unrelated declaration is broken.
    std::string problem = Validate();
    if (!problem.empty()) return problem;
    if (root.IsPrimitive() || root.Kind() == TypeKind::String || root.Kind() == TypeKind::Enum ||
        root.Kind() == TypeKind::Struct)
        return "a stream's root must be a class, list or array, not " + root.Describe();
    return CheckType(root, false);
}

}  // namespace fw::nrbf
