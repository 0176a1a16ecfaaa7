/*
 * Turns a value tree into the binary stream, or into its base64 text. Write checks the schema and
 * root type, then a Writer handles a queue that starts with the root. Values held inline are
 * written on the spot, whereas each non-null class, list or array gets an id and a reference, and
 * its own record follows when the queue reaches it. Ids come from one counter shared by objects,
 * strings and the library, and the metadata tables let later records point back to earlier
 * descriptions. Failures inside the Writer travel as exceptions and leave as message text.
 */
#include "fw/persistence/nrbf/writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fw/persistence/nrbf/base64.h"
#include "fw/persistence/nrbf/wire.h"

namespace fw::nrbf {
namespace {

// Structs are written by recursion, not through the queue. A struct that declares itself as a
// member would expand its zero value without end, and this limit turns that into an error.
constexpr int kMaxInlineDepth = 64;
// In bytes, inclusive: a string of 64 bytes is shared, one of 65 is written out at each use.
constexpr std::size_t kSharedStringMax = 64;

// Thrown while writing and caught in Write, so it does not reach callers of WriteStream or
// WriteText.
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view SystemName(TypeKind k) {
    switch (k) {
        case TypeKind::Bool:
            return "System.Boolean";
        case TypeKind::Int:
            return "System.Int32";
        case TypeKind::Float:
            return "System.Single";
        case TypeKind::Double:
            return "System.Double";
        default:
            // Callers pass only primitive kinds or String, so this branch stands for String.
            return "System.String";
    }
}

std::string_view AlternativeName(const Value& v) {
    // Indexed by the variant's index, so the order has to follow the alternatives of
    // Value::Storage.
    static constexpr std::string_view kNames[] = {"null",   "bool",   "int",    "float",
                                                  "double", "string", "object", "list"};
    return kNames[v.data.index()];
}

class Writer {
  public:
    // Writes into `out`, whose memory is reused.
    Writer(const Schema& schema, const TypeNames& names, std::string& out)
        : schema_(schema), names_(names), out_(out) {}

    // Meant for one call per Writer: used_, the id counter and the tables are not reset here.
    void Run(const TypeRef& rootType, const Value& root) {
        // Sizing the string to its whole capacity, at least 64 KiB, lets the byte writers store
        // directly into it. Old contents do not matter, since writing starts at offset 0 and the
        // final resize cuts off the rest.
        out_.resize(std::max(out_.capacity(), std::size_t{1} << 16));
        Byte(wire::kHeader);
        Int32(wire::kRootId);
        Int32(wire::kHeaderId);
        Int32(1);
        Int32(0);
        // The root has already taken id 1, so the next id handed out is 2.
        nextId_ = wire::kRootId + 1;
        if (root.IsNull()) throw WriteError("the root value is null");
        queue_.push_back({&root, &rootType, wire::kRootId});
        while (!queue_.empty()) {
            // Copied, because pop_front destroys the queue entry before WriteQueued has used it.
            Pending p = queue_.front();
            queue_.pop_front();
            WriteQueued(p);
        }
        Byte(wire::kMessageEnd);
        out_.resize(used_);
    }

  private:
    // A record that has been given an id but not yet written. The pointers lead into the caller's
    // value tree and into the schema or root type, which must stay in place until Run returns.
    struct Pending {
        const Value* value;
        const TypeRef* type;
        std::int32_t id;
        bool asArray = false;  // a list's `_items`: write the list's elements as an array
    };

    // --- bytes ---
    // The output grows by doubling; `used_` bytes of it are written.
    char* Room(std::size_t n) {
        // Doubling alone may not suffice for a long text, hence the larger of the two sizes. The
        // pointer returned is good only until the next call, which may move the buffer.
        if (out_.size() - used_ < n) out_.resize(std::max(out_.size() * 2, used_ + n));
        char* at = out_.data() + used_;
        used_ += n;
        return at;
    }
    void Byte(std::uint8_t b) { *Room(1) = static_cast<char>(b); }
    void Int32(std::int32_t v) {
        // Shifting an unsigned copy gives low byte first on every machine, and is well defined for
        // negative values.
        auto u = static_cast<std::uint32_t>(v);
        char* b = Room(4);
        b[0] = static_cast<char>(u);
        b[1] = static_cast<char>(u >> 8);
        b[2] = static_cast<char>(u >> 16);
        b[3] = static_cast<char>(u >> 24);
    }
    void Float(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        Int32(static_cast<std::int32_t>(u));
    }
    void Double(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        // Low half first, so that the eight bytes together are also in little-endian order.
        Int32(static_cast<std::int32_t>(u));
        Int32(static_cast<std::int32_t>(u >> 32));
    }
    void Text(std::string_view s) {
        if (s.size() > 0x7FFFFFFF) throw WriteError("a string is longer than a stream can hold");
        auto n = static_cast<std::uint32_t>(s.size());
        // The length goes out seven bits at a time, lowest first, with the high bit set on each
        // byte but the last. For 300 the bytes are 0xAC, then 0x02; a length of 0 gives a single 0
        // byte.
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
    }

    // --- names ---
    std::string QualifiedName(const std::string& simple) const {
        return names_.typeNamespace.empty() ? simple : names_.typeNamespace + "." + simple;
    }
    // The assembly-qualified name of a list's element type, inside List`1[[...]].
    std::string ElementAssemblyName(const TypeRef& t) const {
        // System types belong to the core library, declared records to the assembly given in
        // names_. The result is also part of the key under which list metadata is shared.
        if (t.IsPrimitive() || t.Kind() == TypeKind::String)
            return std::string(SystemName(t.Kind())) + std::string(wire::kCoreLibrary);
        return QualifiedName(t.Name()) + ", " + names_.assemblyName;
    }
    std::string ListName(const TypeRef& list) const {
        return std::string(wire::kListPrefix) + ElementAssemblyName(list.Element()) + "]]";
    }

    // Writes the library record on first use and returns its id from then on; 0 means not written
    // yet. As it may emit a whole record, it must be called before the caller starts a record of
    // its own.
    std::int32_t Library() {
        if (libraryId_ == 0) {
            libraryId_ = nextId_++;
            Byte(wire::kLibrary);
            Int32(libraryId_);
            Text(names_.assemblyName);
        }
        return libraryId_;
    }

    // --- member type information ---
    std::uint8_t BinaryTypeOf(const TypeRef& t) const {
        switch (t.Kind()) {
            case TypeKind::Bool:
            case TypeKind::Int:
            case TypeKind::Float:
            case TypeKind::Double:
                return wire::kPrimitive;
            case TypeKind::String:
                return wire::kString;
            case TypeKind::List:
                return wire::kSystemClass;
            case TypeKind::Array:
                if (t.Element().IsPrimitive()) return wire::kPrimitiveArray;
                if (t.Element().Kind() == TypeKind::String) return wire::kStringArray;
                // Only arrays of structs or classes get here, since the schema check refuses
                // arrays of enumerations and nested containers.
                return wire::kClass;
            default:
                return wire::kClass;
        }
    }
    // The switch follows BinaryTypeOf so that the type byte and the detail after it agree. Strings
    // and string arrays carry no further detail.
    void AdditionalInfo(const TypeRef& t) {
        switch (BinaryTypeOf(t)) {
            case wire::kPrimitive:
                Byte(PrimitiveCode(t.Kind()));
                break;
            case wire::kPrimitiveArray:
                Byte(PrimitiveCode(t.Element().Kind()));
                break;
            case wire::kSystemClass:
                Text(ListName(t));
                break;
            case wire::kClass:
                Text(t.Kind() == TypeKind::Array ? QualifiedName(t.Element().Name()) + "[]"
                                                 : QualifiedName(t.Name()));
                // ClassHead calls Library before it describes members, so the id is already set
                // here.
                Int32(libraryId_);
                break;
            default:
                break;
        }
    }
    // --- records ---
    const ClassSchema& Declared(const TypeRef& t) const {
        const ClassSchema* c = schema_.Resolve(t);
        if (c == nullptr) throw WriteError("the type '" + t.Name() + "' is not declared");
        return *c;
    }

    // Writes the class record head of a record, struct or enumeration: its full description the
    // first time, a reference to it afterwards.
    void ClassHead(const ClassSchema& c, std::int32_t id) {
        auto it = classMeta_.find(&c);
        if (it != classMeta_.end()) {
            Byte(wire::kClassWithId);
            Int32(id);
            Int32(it->second);
            return;
        }
        std::int32_t lib = Library();  // the one library also holds every member's record type
        // The first instance's id doubles as the id of the description. It is negative when that
        // instance was an inline struct or enumeration.
        classMeta_.emplace(&c, id);
        Byte(wire::kClassWithMembersAndTypes);
        Int32(id);
        Text(QualifiedName(c.Name()));
        if (c.Kind() == TypeKind::Enum) {
            Int32(1);
            Text("value__");
            Byte(wire::kPrimitive);
            Byte(wire::kInt32);
        } else {
            Int32(static_cast<std::int32_t>(c.Members().size()));
            // Three passes, because the stream wants all the names, then all the type bytes, then
            // all the details, not one member at a time.
            for (const MemberSchema& m : c.Members()) Text(m.name);
            for (const MemberSchema& m : c.Members()) Byte(BinaryTypeOf(m.type));
            for (const MemberSchema& m : c.Members()) AdditionalInfo(m.type);
        }
        Int32(lib);
    }

    // Writes the member values after a class head. The caller must already have made sure that v
    // holds an Object.
    void ObjectBody(const Value& v, const ClassSchema& c, int depth) {
        const Object* o = v.Get<Object>();
        // Compared by address: the object has to be built from the declaration in this very
        // schema, not from an equal one elsewhere.
        if (o->type != &c)
            throw WriteError("an object of type '" + std::string(o->type ? o->type->Name() : "?") +
                             "' stands where '" + c.Name() + "' is declared");
        // The loop below pairs values with declarations by index, so a differing count would read
        // past one of the two vectors.
        if (o->members.size() != c.Members().size())
            throw WriteError("an object of type '" + c.Name() + "' holds " +
                             std::to_string(o->members.size()) + " members where " +
                             std::to_string(c.Members().size()) + " are declared");
        for (std::size_t i = 0; i < o->members.size(); ++i) {
            try {
                MemberValue(o->members[i], c.Members()[i].type, depth);
            } catch (const WriteError& e) {
                // Each level puts its own place in front, so an error in a nested struct reads
                // from the outside in. Queued records are written later, outside this call, so
                // their path starts at their own class.
                throw WriteError(c.Name() + "." + c.Members()[i].name + ": " + e.what());
            }
        }
    }

    [[noreturn]] static void Mismatch(const Value& v, const TypeRef& t) {
        throw WriteError("holds a " + std::string(AlternativeName(v)) + " where " + t.Describe() +
                         " is declared");
    }

    // Writes an inline struct or boxed enumeration.
    void InlineValue(const Value& v, const TypeRef& t, int depth) {
        if (depth > kMaxInlineDepth)
            throw WriteError("structs are nested deeper than " + std::to_string(kMaxInlineDepth));
        const ClassSchema& c = Declared(t);
        // Inline values draw on the shared counter but write the number negated: with nextId_ at 5
        // the id is -5 and the next object gets 6.
        std::int32_t id = -(nextId_++);
        ClassHead(c, id);
        if (t.Kind() == TypeKind::Enum) {
            const std::int32_t* e = v.Get<std::int32_t>();
            if (e == nullptr && !v.IsNull()) Mismatch(v, t);
            Int32(e ? *e : 0);
            return;
        }
        if (v.IsNull()) {
            // A struct cannot be null in .NET: write its zero value.
            Object zero = MakeObject(c);
            // The temporary may die after this call because its members are all Null: none of them
            // is queued or entered in strings_, so no pointer to it remains. Struct members inside
            // it come back here and are zeroed in turn.
            ObjectBody(Value(std::move(zero)), c, depth + 1);
            return;
        }
        if (v.Get<Object>() == nullptr) Mismatch(v, t);
        ObjectBody(v, c, depth + 1);
    }

    void StringValue(const Value& v, const TypeRef& t) {
        if (v.IsNull()) {
            Byte(wire::kObjectNull);
            return;
        }
        const std::string* s = v.Get<std::string>();
        if (s == nullptr) Mismatch(v, t);
        // Short strings repeat (empty texts, names, flags); long ones rarely do and are not worth hashing.
        if (s->size() <= kSharedStringMax) {
            // A new entry stores nextId_, the very id the full record below then takes. If "door"
            // is first written with id 7, its next use becomes a reference to 7 and uses up no id.
            auto [it, added] = strings_.try_emplace(std::string_view(*s), nextId_);
            if (!added) {
                Byte(wire::kMemberReference);
                Int32(it->second);
                return;
            }
        }
        Byte(wire::kObjectString);
        Int32(nextId_++);
        Text(*s);
    }

    // Writes one member or array element. Primitives are bare bytes without a record code, because
    // the type information before them tells a reader what to expect; a Null primitive becomes
    // zero.
    void MemberValue(const Value& v, const TypeRef& t, int depth) {
        switch (t.Kind()) {
            case TypeKind::Bool: {
                const bool* b = v.Get<bool>();
                if (b == nullptr && !v.IsNull()) Mismatch(v, t);
                Byte(b && *b ? 1 : 0);
                return;
            }
            case TypeKind::Int: {
                const std::int32_t* i = v.Get<std::int32_t>();
                if (i == nullptr && !v.IsNull()) Mismatch(v, t);
                Int32(i ? *i : 0);
                return;
            }
            case TypeKind::Float: {
                const float* f = v.Get<float>();
                if (f == nullptr && !v.IsNull()) Mismatch(v, t);
                Float(f ? *f : 0.0f);
                return;
            }
            case TypeKind::Double: {
                const double* d = v.Get<double>();
                if (d == nullptr && !v.IsNull()) Mismatch(v, t);
                Double(d ? *d : 0.0);
                return;
            }
            case TypeKind::String:
                StringValue(v, t);
                return;
            case TypeKind::Enum:
            case TypeKind::Struct:
                InlineValue(v, t, depth);
                return;
            case TypeKind::Class:
            case TypeKind::List:
            case TypeKind::Array: {
                if (v.IsNull()) {
                    Byte(wire::kObjectNull);
                    return;
                }
                bool fits =
                    t.Kind() == TypeKind::Class ? v.Get<Object>() != nullptr : v.Get<ValueList>() != nullptr;
                // The alternative is checked before the value is queued, while the path of the
                // member holding it can still be added to the message.
                if (!fits) Mismatch(v, t);
                std::int32_t id = nextId_++;
                Byte(wire::kMemberReference);
                Int32(id);
                // Queueing instead of recursing keeps the call stack flat however deep the tree
                // is. The queue does not compare addresses, so a value reached twice would be
                // written twice under separate ids.
                queue_.push_back({&v, &t, id});
                return;
            }
        }
    }

    // Picks the shortest form for a run of at least one null: 1 takes one byte, 2 to 255 take two,
    // and 256 or more take five.
    void NullRun(std::int32_t count) {
        if (count == 1) {
            Byte(wire::kObjectNull);
        } else if (count < 256) {
            Byte(wire::kObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Byte(wire::kObjectNullMultiple);
            Int32(count);
        }
    }

    void ArrayBody(const ValueList& items, const TypeRef& element, std::int32_t id) {
        if (items.size() > 0x7FFFFFFF) throw WriteError("a list is longer than a stream can hold");
        auto length = static_cast<std::int32_t>(items.size());
        if (element.IsPrimitive()) {
            Byte(wire::kArraySinglePrimitive);
            Int32(id);
            Int32(length);
            Byte(PrimitiveCode(element.Kind()));
            // Elements follow each other as raw values, so a Null here is written as zero rather
            // than counted in a null run.
            for (const Value& e : items) MemberValue(e, element, 0);
            return;
        }
        if (element.Kind() == TypeKind::String) {
            Byte(wire::kArraySingleString);
        } else {
            // Has to come before the array's record code, otherwise a library record written for
            // the first time would land inside the array.
            Library();
            Byte(wire::kBinaryArray);
        }
        Int32(id);
        if (element.Kind() != TypeKind::String) {
            Byte(0);  // single-dimensional, zero-based
            Int32(1);
        }
        Int32(length);
        if (element.Kind() != TypeKind::String) {
            Byte(wire::kClass);
            Text(QualifiedName(element.Name()));
            Int32(libraryId_);
        }
        // Nulls are counted and written only when a value or the end follows. For null, null, x,
        // null the output is a run of 2, x, then a single null. A null struct is excluded, as it
        // is written as a zero value.
        std::int32_t nulls = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Value& e = items[i];
            if (e.IsNull() && element.Kind() != TypeKind::Struct) {
                ++nulls;
                continue;
            }
            if (nulls > 0) NullRun(nulls);
            nulls = 0;
            try {
                MemberValue(e, element, 0);
            } catch (const WriteError& err) {
                throw WriteError("[" + std::to_string(i) + "] " + err.what());
            }
        }
        // Without this, trailing nulls would be lost and the array would hold fewer elements than
        // its length says.
        if (nulls > 0) NullRun(nulls);
    }

    void WriteQueued(const Pending& p) {
        const TypeRef& t = *p.type;
        // Tested before the kind, because a list's items entry has the List type too and would
        // otherwise produce a second list record.
        if (p.asArray) {
            ArrayBody(*p.value->Get<ValueList>(), t.Element(), p.id);
            return;
        }
        switch (t.Kind()) {
            case TypeKind::Class: {
                // Matters for the root, which is queued unchecked; members and elements were
                // checked by MemberValue.
                if (p.value->Get<Object>() == nullptr) Mismatch(*p.value, t);
                const ClassSchema& c = Declared(t);
                ClassHead(c, p.id);
                ObjectBody(*p.value, c, 0);
                return;
            }
            case TypeKind::Array: {
                if (p.value->Get<ValueList>() == nullptr) Mismatch(*p.value, t);
                ArrayBody(*p.value->Get<ValueList>(), t.Element(), p.id);
                return;
            }
            case TypeKind::List: {
                const ValueList* items = p.value->Get<ValueList>();
                if (items == nullptr) Mismatch(*p.value, t);
                ListRecord(*items, t, p);
                return;
            }
            default:
                throw WriteError("a stream's root must be a class, list or array, not " + t.Describe());
        }
    }

    // Writes a list as the object .NET keeps it in: a reference to its item array, its size and
    // its version. The elements follow in a queued array record. Lists with the same element type
    // share one description, found by name.
    void ListRecord(const ValueList& items, const TypeRef& t, const Pending& p) {
        std::string name = ListName(t);
        auto it = listMeta_.find(name);
        if (it != listMeta_.end()) {
            Byte(wire::kClassWithId);
            Int32(p.id);
            Int32(it->second);
        } else {
            const TypeRef& element = t.Element();
            bool classElements = !element.IsPrimitive() && element.Kind() != TypeKind::String;
            // Called ahead of the record code so that a new library record does not split this
            // one, and so that libraryId_ is set when it is written below. Lists of primitives or
            // strings need no library.
            if (classElements) Library();
            Byte(wire::kSystemClassWithMembersAndTypes);
            Int32(p.id);
            Text(name);
            // The name is moved away here, so it must already have been written.
            listMeta_.emplace(std::move(name), p.id);
            Int32(3);
            Text("_items");
            Text("_size");
            Text("_version");
            if (element.IsPrimitive()) {
                Byte(wire::kPrimitiveArray);
            } else {
                Byte(element.Kind() == TypeKind::String ? wire::kStringArray : wire::kClass);
            }
            Byte(wire::kPrimitive);
            Byte(wire::kPrimitive);
            // Details go in member order: the one for _items first, if it has one, then the Int32
            // codes of _size and _version.
            if (element.IsPrimitive()) Byte(PrimitiveCode(element.Kind()));
            if (classElements) {
                Text(QualifiedName(element.Name()) + "[]");
                Int32(libraryId_);
            }
            Byte(wire::kInt32);
            Byte(wire::kInt32);
        }
        if (items.size() > 0x7FFFFFFF) throw WriteError("a list is longer than a stream can hold");
        // An empty list still gets an array record, of length 0, so the reference always has a
        // target.
        std::int32_t itemsId = nextId_++;
        Byte(wire::kMemberReference);
        Int32(itemsId);
        Int32(static_cast<std::int32_t>(items.size()));
        Int32(static_cast<std::int32_t>(items.size()));  // _version: any number will do for a reader
        // The same value and type are queued again with asArray set, which makes WriteQueued write
        // the elements under the id just referenced.
        queue_.push_back({p.value, p.type, itemsId, true});
    }

    const Schema& schema_;
    const TypeNames& names_;
    std::string& out_;
    std::size_t used_ = 0;
    // Counts up only, so no id is given out twice; Run moves it past the root's id before writing
    // records.
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::deque<Pending> queue_;
    // Keyed by address, which is stable because the schema allocates each declaration separately.
    std::unordered_map<const ClassSchema*, std::int32_t> classMeta_;
    std::unordered_map<std::string, std::int32_t> listMeta_;
    // The views point into the strings of the caller's value tree, which must not change during
    // the run.
    std::unordered_map<std::string_view, std::int32_t> strings_;
};

// Writes the stream into `out`; "" on success, else the error.
std::string Write(const Schema& schema, const TypeRef& rootType, const Value& root, const TypeNames& names,
                  std::string& out) {
    // Checked before a Writer exists, so a bad schema leaves the output untouched. A later failure
    // can leave partly written bytes in it, so callers use the output only when the message is
    // empty.
    std::string problem = schema.ValidateRoot(rootType);
    if (!problem.empty()) return "cannot write a binary save: " + problem;
    try {
        Writer w(schema, names, out);
        w.Run(rootType, root);
        return "";
    } catch (const WriteError& e) {
        return std::string("cannot write a binary save: ") + e.what();
    }
}

}  // namespace

Result<std::string> WriteStream(const Schema& schema, const TypeRef& rootType, const Value& root,
                                const TypeNames& names) {
    std::string out;
    std::string problem = Write(schema, rootType, root, names, out);
    if (!problem.empty()) return Result<std::string>::Failure(std::move(problem));
    return Result<std::string>::Success(std::move(out));
}

Result<std::string> WriteText(const Schema& schema, const TypeRef& rootType, const Value& root,
                              const TypeNames& names) {
    // The stream is only an intermediate here: keep its memory per thread for the next save.
    thread_local std::string bytes;
    // Bytes left over from an earlier call do no harm, as a new Writer starts again at offset 0.
    std::string problem = Write(schema, rootType, root, names, bytes);
    Result<std::string> text = problem.empty() ? Result<std::string>::Success(EncodeBase64(bytes))
                                               : Result<std::string>::Failure(std::move(problem));
    // Done after encoding, which still needs the bytes. Swapping with an empty string releases the
    // memory, which clear() would keep, so one huge save does not hold more than 4 MiB on this
    // thread.
    if (bytes.capacity() > (std::size_t{4} << 20)) std::string().swap(bytes);
    return text;
}

}  // namespace fw::nrbf
