/*
 * Walks a described value depth first and calls back for each match, parent before children. Walk
 * picks the way down by kind: it steps through list elements itself, while structs and owned
 * objects come back through VisitField one field at a time. VisitField gets only a bare field
 * name, so pointer_ holds the path of the enclosing value and Nested swaps it around each descent.
 */
#include "fw/content/field_walk.h"

#include "fw/content/content_error.h"

namespace fw {

namespace {

class Walker final : public FieldVisitor {
  public:
    Walker(ValueKind kind, std::string pointer, const ValueFunction& fn)
        : kind_(kind), pointer_(std::move(pointer)), fn_(fn) {}

    void VisitField(std::string_view name, void* value, const TypeInfo& type, const FieldOptions&) override {
        Walk(value, type, PointerAppend(pointer_, name));
    }

    void Walk(void* value, const TypeInfo& type, const std::string& pointer) {
        if (type.kind == kind_) fn_(pointer, value, type);
        switch (type.kind) {
            case ValueKind::List: {
                const TypeInfo& element = type.element();
                std::size_t n = type.size(value);
                for (std::size_t i = 0; i < n; ++i)
                    Walk(type.at(value, i), element, PointerAppend(pointer, i));
                break;
            }
            case ValueKind::Struct:
                Nested(pointer, [&] { type.visit(value, *this); });
                break;
            case ValueKind::Object:
                // authoredObject gives null for an empty slot or an object that is not Authored,
                // and the walk then stops at the slot.
                if (Authored* a = type.authoredObject(value)) Nested(pointer, [&] { a->VisitFields(*this); });
                break;
            default:
                break;
        }
    }

    template <class F>
    void Nested(const std::string& pointer, F&& body) {
        // The pointer argument must not refer to pointer_ itself, since this move takes its text
        // before the next line copies it.
        std::string saved = std::move(pointer_);
        pointer_ = pointer;
        body();
        pointer_ = std::move(saved);
    }

  private:
    ValueKind kind_;
    std::string pointer_;
    const ValueFunction& fn_;
};

}  // namespace

void ForEachValueOfKind(void* value, const TypeInfo& type, ValueKind kind, const std::string& pointer,
                        const ValueFunction& fn) {
    Walker(kind, pointer, fn).Walk(value, type, pointer);
}

void ForEachFieldValueOfKind(Authored& object, ValueKind kind, const std::string& pointer,
                             const ValueFunction& fn) {
    Walker w(kind, pointer, fn);
    w.Nested(pointer, [&] { object.VisitFields(w); });
}

}  // namespace fw
