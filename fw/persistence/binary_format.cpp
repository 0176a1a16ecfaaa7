// The binary save format: the records' member description becomes the codec's schema, and records
// become the codec's values and back, by walking that same description. The codec itself
// (nrbf/) knows nothing of the save records.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "fw/core/fw_debug.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/nrbf/reader.h"
#include "fw/persistence/nrbf/writer.h"

namespace fw {
namespace {

// ---------------------------------------------------------------------------------------------
// Schema

nrbf::TypeRef RecordTypeRef(const RecordType& type) {
    return type.isValueType ? nrbf::TypeRef::Struct(std::string(type.name))
                            : nrbf::TypeRef::Class(std::string(type.name));
}

// Declares a record type and everything it holds. Value types are declared as structs (written
// inline), except a value-type root, which a stream holds boxed: as a class record.
class SchemaBuilder final : public RecordVisitor {
  public:
    explicit SchemaBuilder(nrbf::Schema& schema) : schema_(schema) {}

    void Declare(const RecordType& type, bool asRoot) {
        std::string name(type.name);
        // A record that holds a list of its own type is declared once, when its walk ends.
        if (schema_.Find(name) || !walking_.insert(name).second) return;
        std::vector<nrbf::MemberSchema> members;
        std::swap(members, members_);
        type.visitDefault(*this);
        std::swap(members, members_);
        if (type.isValueType && !asRoot)
            schema_.AddStruct(std::move(name), std::move(members));
        else
            schema_.AddClass(std::move(name), std::move(members));
    }

    void Bool(std::string_view name, bool&) override { Add(name, nrbf::TypeRef::Bool()); }
    void Int(std::string_view name, int&) override { Add(name, nrbf::TypeRef::Int()); }
    void Float(std::string_view name, float&) override { Add(name, nrbf::TypeRef::Float()); }
    void String(std::string_view name, std::string&) override { Add(name, nrbf::TypeRef::String()); }
    void Enum(std::string_view name, const EnumRef& value) override {
        std::string type(value.table->typeName);
        if (!schema_.Find(type)) schema_.AddEnum(type);
        Add(name, nrbf::TypeRef::Enum(std::move(type)));
    }
    void Record(std::string_view name, const RecordRef& value) override {
        Declare(*value.type, false);
        Add(name, RecordTypeRef(*value.type));
    }
    void List(std::string_view name, const ListRef& value) override {
        Declare(*value.elementType, false);
        Add(name, nrbf::TypeRef::ListOf(RecordTypeRef(*value.elementType)));
    }

  private:
    void Add(std::string_view name, nrbf::TypeRef type) {
        members_.push_back(nrbf::MemberSchema{std::string(name), std::move(type)});
    }

    nrbf::Schema& schema_;
    std::vector<nrbf::MemberSchema> members_;
    std::set<std::string, std::less<>> walking_;
};

// The schema for streams whose root is one record type (or a list of it), built once per type.
struct Binding {
    nrbf::Schema schema;
    nrbf::TypeRef root = nrbf::TypeRef::Bool();
    nrbf::TypeRef listRoot = nrbf::TypeRef::Bool();
    const nrbf::ClassSchema* rootClass = nullptr;
    // Classes by record type, so that converting does not look names up.
    std::map<const RecordType*, const nrbf::ClassSchema*> classes;
};

const Binding& BindingFor(const RecordType& type) {
    static std::mutex mutex;
    static std::map<const RecordType*, std::unique_ptr<Binding>> bindings;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<Binding>& slot = bindings[&type];
    if (!slot) {
        auto binding = std::make_unique<Binding>();
        SchemaBuilder(binding->schema).Declare(type, true);
        binding->root = nrbf::TypeRef::Class(std::string(type.name));
        // A list root holds its elements as a value type would be held in any list.
        binding->listRoot = nrbf::TypeRef::ListOf(nrbf::TypeRef::Class(std::string(type.name)));
        binding->rootClass = binding->schema.Find(type.name);
        std::string problem = binding->schema.ValidateRoot(binding->root);
        if (!problem.empty())
            FWDebug::LogError("Binary save schema for '" + std::string(type.name) + "': " + problem);
        slot = std::move(binding);
    }
    return *slot;
}

// ---------------------------------------------------------------------------------------------
// Record to value

class ValueWriter final : public RecordVisitor {
  public:
    explicit ValueWriter(const nrbf::Schema& schema) : schema_(schema) {}

    nrbf::Object Build(const RecordRef& record, const nrbf::ClassSchema& type) {
        nrbf::Object object;
        object.type = &type;
        object.members.reserve(type.Members().size());
        std::swap(object.members, members_);
        record.Visit(*this);
        std::swap(object.members, members_);
        return object;
    }

    void Bool(std::string_view, bool& value) override { members_.emplace_back(value); }
    void Int(std::string_view, int& value) override { members_.emplace_back(std::int32_t{value}); }
    void Float(std::string_view, float& value) override { members_.emplace_back(value); }
    void String(std::string_view, std::string& value) override { members_.emplace_back(value); }
    void Enum(std::string_view, const EnumRef& value) override {
        members_.emplace_back(static_cast<std::int32_t>(value.Get()));
    }
    void Record(std::string_view, const RecordRef& value) override {
        members_.emplace_back(Build(value, *schema_.Find(value.type->name)));
    }
    void List(std::string_view, const ListRef& value) override { members_.emplace_back(BuildList(value)); }

    nrbf::ValueList BuildList(const ListRef& list) {
        const nrbf::ClassSchema& type = *schema_.Find(list.elementType->name);
        nrbf::ValueList items;
        std::size_t n = list.Size();
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) items.emplace_back(Build(list.At(i), type));
        return items;
    }

  private:
    const nrbf::Schema& schema_;
    std::vector<nrbf::Value> members_;
};

// ---------------------------------------------------------------------------------------------
// Value to record

// Members sit in the order the record visits them (the schema was built from the same walk). A
// Null member, or one of another kind, keeps the field's value as constructed.
class ValueReader final : public RecordVisitor {
  public:
    explicit ValueReader(const nrbf::Object& object) : object_(object) {}

    static void ReadList(const nrbf::ValueList& items, const ListRef& list) {
        list.resize(list.list, items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A null element is a default element.
            if (const nrbf::Object* o = items[i].Get<nrbf::Object>()) {
                ValueReader nested(*o);
                list.At(i).Visit(nested);
            }
        }
    }

    void Bool(std::string_view, bool& value) override {
        if (const bool* v = Next().Get<bool>()) value = *v;
    }
    void Int(std::string_view, int& value) override {
        if (const std::int32_t* v = Next().Get<std::int32_t>()) value = *v;
    }
    void Float(std::string_view, float& value) override {
        if (const float* v = Next().Get<float>()) value = *v;
    }
    void String(std::string_view, std::string& value) override {
        if (const std::string* v = Next().Get<std::string>()) value = *v;
    }
    void Enum(std::string_view, const EnumRef& value) override {
        if (const std::int32_t* v = Next().Get<std::int32_t>()) value.Set(*v);
    }
    void Record(std::string_view, const RecordRef& value) override {
        if (const nrbf::Object* v = Next().Get<nrbf::Object>()) {
            ValueReader nested(*v);
            value.Visit(nested);
        }
    }
    void List(std::string_view, const ListRef& value) override {
        if (const nrbf::ValueList* v = Next().Get<nrbf::ValueList>()) ReadList(*v, value);
    }

  private:
    const nrbf::Value& Next() {
        static const nrbf::Value kMissing;
        return next_ < object_.members.size() ? object_.members[next_++] : kMissing;
    }

    const nrbf::Object& object_;
    std::size_t next_ = 0;
};

nrbf::ReadLimits SaveReadLimits() {
    nrbf::ReadLimits limits;
    limits.maxStreamBytes = kMaxSaveTextBytes;
    limits.maxDepth = kMaxSaveTextDepth;
    return limits;
}

std::string Encode(const Binding& binding, const nrbf::TypeRef& root, const nrbf::Value& value) {
    nrbf::Result<std::string> text = nrbf::WriteText(binding.schema, root, value);
    if (!text.Ok()) {
        // Only a fault in the schema binding can get here: every record fits its own schema.
        FWDebug::LogError("Could not write a binary save record: " + text.error);
        return {};
    }
    return std::move(text.value);
}

std::optional<nrbf::Value> Decode(const Binding& binding, const nrbf::TypeRef& root, std::string_view text) {
    if (text.size() > kMaxSaveTextBytes) return std::nullopt;
    static const nrbf::ReadLimits limits = SaveReadLimits();
    nrbf::Result<nrbf::Value> value = nrbf::ReadText(binding.schema, root, text, limits);
    if (!value.Ok()) return std::nullopt;
    return std::move(value.value);
}

}  // namespace

std::string FileFormatHandler_Binary::SerializeRecord(const RecordRef& dataObject) {
    const Binding& binding = BindingFor(*dataObject.type);
    ValueWriter writer(binding.schema);
    return Encode(binding, binding.root, writer.Build(dataObject, *binding.rootClass));
}

bool FileFormatHandler_Binary::DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) {
    const Binding& binding = BindingFor(*dataObject.type);
    std::optional<nrbf::Value> value = Decode(binding, binding.root, dataString);
    const nrbf::Object* object = value ? value->Get<nrbf::Object>() : nullptr;
    if (!object) return false;
    ValueReader reader(*object);
    dataObject.Visit(reader);
    return true;
}

std::string FileFormatHandler_Binary::SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) {
    const Binding& binding = BindingFor(RecordTypeOf<SingleLevelData>());
    ValueWriter writer(binding.schema);
    return Encode(binding, binding.listRoot, writer.BuildList(ListOf(dataObjects)));
}

std::optional<std::vector<SingleLevelData>> FileFormatHandler_Binary::DeserializeAllRoomData(
    std::string_view dataString) {
    const Binding& binding = BindingFor(RecordTypeOf<SingleLevelData>());
    std::optional<nrbf::Value> value = Decode(binding, binding.listRoot, dataString);
    const nrbf::ValueList* items = value ? value->Get<nrbf::ValueList>() : nullptr;
    if (!items) return std::nullopt;
    std::vector<SingleLevelData> levels;
    ValueReader::ReadList(*items, ListOf(levels));
    return levels;
}

bool FileFormatHandler_Binary::LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) {
    // The reader only accepts a root whose class has the requested record's simple name.
    return DeserializeRecord(dataString, dataObject);
}

}  // namespace fw
