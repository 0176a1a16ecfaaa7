/*
 * Turns a .NET binary serialisation stream, raw or as Base64 text, into a Value tree that fits a
 * given schema, or into a Failure with a message. ReadText decodes into the thread's scratch
 * buffer and calls ReadStream, which runs Parser over the bytes and then gives the same Parser to
 * Builder for lookups by object id. Names, strings and primitive arrays stay views into the input
 * until Builder copies them, so the bytes and the Parser must outlive the build. Both classes
 * report trouble by throwing ReadError.
 */
#include "fw/persistence/nrbf/reader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fw/persistence/nrbf/base64.h"
#include "fw/persistence/nrbf/wire.h"

// Reading runs in two passes. The first walks the records in stream order and keeps every object
// flat (member values and array elements as slots that hold a primitive, a null or an object id),
// checking lengths and record shapes as it goes. The second builds the value tree from the root by
// the schema, following object ids; that is where types are matched, shared objects are copied
// under the value budget, and objects that contain themselves are caught.

namespace fw::nrbf {
namespace {

// Thrown inside the two passes and caught in ReadStream, which turns it into a Failure, so callers
// of the reader do not see it.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class SlotTag : std::uint8_t { Null, Bool, Int, Float, Double, Ref, Other };

// One member value or array element. The tag tells which union field is valid; i holds the number
// for Int and the object id for Ref. A new Slot is Null, so reserved slots need no further work
// for null elements.
struct Slot {
    SlotTag tag = SlotTag::Null;
    std::uint8_t prim = 0;  // Other: the primitive code
    union {
        bool b;
        std::int32_t i;
        float f;
        double d;
    };
    Slot() : d(0) {}
};

enum class Shape : std::uint8_t { Record, Enum, List };

struct MemberWire {
    int target = -1;        // schema member index (a list: 0 `_items`, 1 `_size`, 2 `_version`), or -1
    std::uint8_t prim = 0;  // non-zero: the value is this primitive, written raw
};

// What the stream says of one class, already matched to the schema. Objects of the class share it:
// a later kClassWithId record names the object that first carried the description.
struct Meta {
    Shape shape = Shape::Record;
    const ClassSchema* cls = nullptr;      // Record and Enum
    TypeKind elementKind = TypeKind::Int;  // List
    const ClassSchema* elementClass = nullptr;
    std::string_view name;
    std::vector<MemberWire> members;
};

enum class ObjKind : std::uint8_t { Class, String, PrimArray, RefArray };

// Refers to its slots by index and not by pointer, since the slot vector reallocates while the
// first pass goes on.
struct RawObject {
    ObjKind kind = ObjKind::Class;
    std::uint8_t prim = 0;                           // PrimArray: element primitive
    std::uint8_t elementBinaryType = wire::kObject;  // RefArray: what the array record declares
    std::uint8_t state = 0;                          // 1 while being built
    const Meta* meta = nullptr;                      // Class
    std::uint32_t first = 0;                         // Class, RefArray: first slot
    std::uint32_t count = 0;                         // slots, or PrimArray elements
    std::string_view bytes;                          // String text, PrimArray raw elements
    std::string_view elementName;                    // RefArray declared element class, may be empty
};

// Cuts after the last dot or plus sign, which .NET puts after namespaces and outer classes:
// Game.Data+Item becomes Item. A class is thus found in the schema whatever namespace the stream
// gives it.
std::string_view SimpleName(std::string_view full) {
    std::size_t cut = full.find_last_of(".+");
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

// For error messages. The text comes from the stream and may be long or unprintable, so it is cut
// at 200 bytes and its control characters are replaced.
std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s.substr(0, 200)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (s.size() > 200) out += "...";
    out += "'";
    return out;
}

// Char and Decimal have no fixed size on the wire, but Primitive can still read past them, so they
// are valid here even though PrimitiveArray refuses them.
bool ValidPrimitive(std::uint8_t p) {
    return wire::FixedSize(p) > 0 || p == wire::kChar || p == wire::kDecimal;
}

// ---------------------------------------------------------------------------------------------
// First pass: records.

// The first pass's tables, kept per thread between reads so that reading save after save reuses
// their memory; released after a read that made them large.
struct Scratch {
    std::vector<RawObject> objects;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> positive, negative;
    std::string decoded;

    // Leaves `decoded` alone: the Parser constructor calls this while the bytes it is about to
    // read may lie in that very buffer.
    void Clear() {
        objects.clear();
        slots.clear();
        positive.clear();
        negative.clear();
    }
    // Releases each buffer above 4 MiB (4 << 20 bytes) by swapping it with an empty one, since
    // clear() keeps the capacity. It must not run while something still views `decoded`, which is
    // why Parser's destructor calls it.
    void Trim() {
        constexpr std::size_t kKeep = std::size_t{4} << 20;
        if (objects.capacity() * sizeof(RawObject) > kKeep) std::vector<RawObject>().swap(objects);
        if (slots.capacity() * sizeof(Slot) > kKeep) std::vector<Slot>().swap(slots);
        if (positive.capacity() * 4 > kKeep) std::vector<std::uint32_t>().swap(positive);
        if (negative.capacity() * 4 > kKeep) std::vector<std::uint32_t>().swap(negative);
        if (decoded.capacity() > kKeep) std::string().swap(decoded);
    }
};

// Two Parsers built on this must not be alive on the same thread at once: the second constructor
// would clear the objects of the first.
Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// The first pass. Once Run has returned, Find and SlotAt serve the second pass. The destructor
// empties the tables, so pointers from Find must not be kept beyond it.
class Parser {
  public:
    Parser(const Schema& schema, const ReadLimits& limits, std::string_view bytes, Scratch& scratch)
        : objects_(scratch.objects),
          slots_(scratch.slots),
          positive_(scratch.positive),
          negative_(scratch.negative),
          scratch_(scratch),
          schema_(schema),
          limits_(limits),
          begin_(reinterpret_cast<const std::uint8_t*>(bytes.data())),
          p_(begin_),
          end_(begin_ + bytes.size()) {
        // .NET numbers objects from 1 upwards (value types from -1 downwards), one id per record, so
        // ids up to the stream's size are kept in tables and only others in a hash map.
        denseLimit_ = bytes.size();
        scratch_.Clear();
    }
    ~Parser() {
        scratch_.Clear();
        scratch_.Trim();
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Checks the header, then reads top-level records up to the end marker, which has to be the
    // last byte. The root id is only noted here; one that no record defines is reported by Build
    // in the second pass.
    void Run() {
        if (U8() != wire::kHeader) Fail("the stream does not start with a serialisation header");
        rootId_ = I32();
        I32();  // header id: not used by this format
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail("the stream has version " + std::to_string(major) + "." + std::to_string(minor) +
                 ", not 1.0");
        if (rootId_ == 0) Fail("the stream names no root object");
        for (;;) {
            std::uint8_t tag = U8();
            if (tag == wire::kMessageEnd) break;
            if (tag == wire::kLibrary) {
                Library();
                continue;
            }
            if (!IsObjectRecord(tag)) Fail("a record of type " + std::to_string(tag) + " cannot stand here");
            ObjectRecord(tag, 1);
        }
        if (p_ != end_) Fail("bytes follow the end of the stream");
    }

    std::int32_t RootId() const { return rootId_; }
    // Null when the id was not defined. The dense tables hold index + 1, so 1 is taken off again,
    // while the map holds the plain index.
    RawObject* Find(std::int32_t id) {
        if (std::uint32_t* dense = DenseEntry(id, false))
            return *dense == 0 ? nullptr : &objects_[*dense - 1];
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : &objects_[it->second];
    }
    const Slot& SlotAt(std::size_t i) const { return slots_[i]; }

  private:
    std::vector<RawObject>& objects_;
    std::vector<Slot>& slots_;
    std::vector<std::uint32_t>& positive_;
    std::vector<std::uint32_t>& negative_;
    Scratch& scratch_;

    // The offset is where reading had got to, which can lie just after the value that caused the
    // failure.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ReadError("at byte " + std::to_string(p_ - begin_) + ": " + message);
    }

    // --- bytes ---
    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
    // Compares with the bytes left and does not form p_ + n, which could point beyond the buffer.
    void Need(std::size_t n) const {
        if (Remaining() < n) Fail("the stream ends in the middle of a record");
    }
    std::uint8_t U8() {
        Need(1);
        return *p_++;
    }
    // Put together byte by byte, so the little-endian value comes out the same whatever the byte
    // order of the host.
    std::int32_t I32() {
        Need(4);
        std::uint32_t v = std::uint32_t{p_[0]} | (std::uint32_t{p_[1]} << 8) | (std::uint32_t{p_[2]} << 16) |
                          (std::uint32_t{p_[3]} << 24);
        p_ += 4;
        return static_cast<std::int32_t>(v);
    }
    std::string_view Bytes(std::size_t n) {
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    // A text with its length in front, seven bits per byte, lowest first, the top bit meaning that
    // another byte follows: AC 02 is 0x2C + (2 << 7) = 300. The returned view points into the
    // stream.
    std::string_view Text(std::size_t limit, const char* what) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail(std::string("the length of a ") + what + " is malformed");
            std::uint8_t b = U8();
            // The fifth byte may add only bits 28 to 30, so the length stays within a non-negative
            // Int32. A continuation bit here is refused by the same test.
            if (shift == 28 && b > 0x07) Fail(std::string("the length of a ") + what + " is malformed");
            n |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0) break;
        }
        if (n > limit)
            Fail(std::string("a ") + what + " of " + std::to_string(n) + " bytes is longer than allowed");
        if (n > Remaining()) Fail("the stream ends in the middle of a " + std::string(what));
        return Bytes(n);
    }

    // --- objects ---
    static bool IsObjectRecord(std::uint8_t tag) {
        switch (tag) {
            case wire::kClassWithId:
            case wire::kSystemClassWithMembers:
            case wire::kClassWithMembers:
            case wire::kSystemClassWithMembersAndTypes:
            case wire::kClassWithMembersAndTypes:
            case wire::kObjectString:
            case wire::kBinaryArray:
            case wire::kArraySinglePrimitive:
            case wire::kArraySingleObject:
            case wire::kArraySingleString:
                return true;
            default:
                return false;
        }
    }

    // Registers an object under its id. Class and reference array records do this before reading
    // their contents, so an id used twice is caught even when the second use is nested in the
    // first.
    std::uint32_t Define(std::int32_t id, const RawObject& o) {
        if (id == 0) Fail("an object has the id 0");
        if (objects_.size() >= limits_.maxSlots) Fail("the stream holds more objects than allowed");
        auto index = static_cast<std::uint32_t>(objects_.size());
        std::uint32_t* dense = DenseEntry(id, true);
        bool added = dense != nullptr ? *dense == 0 : ids_.emplace(id, index).second;
        if (!added) Fail("the object id " + std::to_string(id) + " is defined twice");
        if (dense != nullptr) *dense = index + 1;
        objects_.push_back(o);
        return index;
    }

    // The table entry of an id (its object's index + 1, or 0 while undefined); null for ids kept in
    // the map instead.
    std::uint32_t* DenseEntry(std::int32_t id, bool grow) {
        std::vector<std::uint32_t>& table = id > 0 ? positive_ : negative_;
        // Widened to 64 bits before negation, because -2147483648 has no positive Int32
        // counterpart.
        auto at =
            static_cast<std::size_t>(id > 0 ? static_cast<std::int64_t>(id) : -static_cast<std::int64_t>(id));
        // Ties the table size to the input: a short stream with the id 2000000000 puts that id in
        // the map and allocates no table for it.
        if (at > denseLimit_) return nullptr;
        if (at >= table.size()) {
            // A lookup must not enlarge the table, so it gets a shared entry that reads as
            // undefined.
            if (!grow) return &undefined_;
            // Doubling keeps ascending ids from causing a resize at each new one.
            table.resize(std::max(at + 1, table.size() * 2), 0);
        }
        return &table[at];
    }

    // Takes n consecutive Null slots and returns the index of the first. The subtraction cannot
    // wrap, because slots_ grows only here and so stays within maxSlots.
    std::uint32_t ReserveSlots(std::size_t n) {
        if (n > limits_.maxSlots - slots_.size()) Fail("the stream holds more values than allowed");
        auto first = static_cast<std::uint32_t>(slots_.size());
        slots_.resize(slots_.size() + n);
        return first;
    }

    // The name is read to get past it and is not kept, as classes are matched by simple name. The
    // id is recorded so that CheckLibrary can insist on a library being given before a type names
    // it.
    void Library() {
        std::int32_t id = I32();
        Text(limits_.maxNameBytes, "library name");
        if (!libraries_.insert(id).second) Fail("the library id " + std::to_string(id) + " is defined twice");
    }
    void CheckLibrary(std::int32_t id) const {
        if (libraries_.count(id) == 0)
            Fail("a type names the library " + std::to_string(id) + ", which the stream has not given");
    }

    std::int32_t Count(std::int32_t limit, const char* what) {
        std::int32_t n = I32();
        if (n < 0) Fail(std::string("a negative ") + what);
        if (n > limit)
            Fail(std::string("a ") + what + " of " + std::to_string(n) + " is larger than allowed");
        return n;
    }

    // The depth bounds the recursion from here through ClassRecord or ReferenceArray to
    // RecordValue and back, so nesting beyond maxDepth ends in an error.
    void ObjectRecord(std::uint8_t tag, int depth) {
        if (depth > limits_.maxDepth)
            Fail("records are nested deeper than " + std::to_string(limits_.maxDepth));
        switch (tag) {
            case wire::kObjectString: {
                std::int32_t id = I32();
                RawObject o;
                o.kind = ObjKind::String;
                o.bytes = Text(limits_.maxStringBytes, "string");
                Define(id, o);
                return;
            }
            case wire::kArraySinglePrimitive: {
                std::int32_t id = I32();
                std::int32_t length = Count(limits_.maxArrayLength, "array length");
                PrimitiveArray(id, length, U8());
                return;
            }
            case wire::kArraySingleObject:
            case wire::kArraySingleString: {
                std::int32_t id = I32();
                std::int32_t length = Count(limits_.maxArrayLength, "array length");
                // These two array records carry no class name, so elementName stays empty and the
                // second pass judges the elements one by one.
                ReferenceArray(id, length, tag == wire::kArraySingleString ? wire::kString : wire::kObject,
                               {}, depth);
                return;
            }
            case wire::kBinaryArray:
                BinaryArray(depth);
                return;
            default:
                ClassRecord(tag, depth);
                return;
        }
    }

    // The elements stay raw bytes and take no slots; BuildArray decodes them later. A type without
    // a fixed size is refused, because the byte length could not be worked out: 10 elements of 4
    // bytes take 40 bytes.
    void PrimitiveArray(std::int32_t id, std::int32_t length, std::uint8_t prim) {
        int size = wire::FixedSize(prim);
        if (size == 0) Fail("an array of primitive type " + std::to_string(prim) + " is not supported");
        RawObject o;
        o.kind = ObjKind::PrimArray;
        o.prim = prim;
        o.count = static_cast<std::uint32_t>(length);
        o.bytes = Bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(size));
        Define(id, o);
    }

    // Reserves the elements' slots as one block before reading an element. Nested objects reserve
    // slots of their own meanwhile, and the block would not be contiguous if it grew element by
    // element.
    void ReferenceArray(std::int32_t id, std::int32_t length, std::uint8_t elementType,
                        std::string_view elementName, int depth) {
        RawObject o;
        o.kind = ObjKind::RefArray;
        o.elementBinaryType = elementType;
        o.elementName = elementName;
        o.count = static_cast<std::uint32_t>(length);
        o.first = ReserveSlots(static_cast<std::size_t>(length));
        std::uint32_t first = o.first;
        Define(id, o);
        std::uint32_t i = 0;
        // Counts elements, not records, since one record can stand for several nulls: a run of 3
        // read at element 1 moves on to element 4.
        while (i < static_cast<std::uint32_t>(length)) {
            Need(1);
            std::int64_t nulls = -1;
            if (*p_ == wire::kObjectNullMultiple256) {
                ++p_;
                nulls = U8();
            } else if (*p_ == wire::kObjectNullMultiple) {
                ++p_;
                nulls = I32();
            }
            if (nulls >= 0) {
                if (nulls < 1 || nulls > static_cast<std::int64_t>(length) - i)
                    Fail("a run of " + std::to_string(nulls) + " nulls does not fit its array");
                i += static_cast<std::uint32_t>(nulls);  // the slots are null already
                continue;
            }
            // Read into a local first. RecordValue can make slots_ grow, so a reference to the
            // target slot taken before the call could dangle.
            Slot s = RecordValue(depth);
            slots_[first + i] = s;
            ++i;
        }
    }

    // The general array record. Array type and rank are checked before the length, because just
    // one length is read and more dimensions would have more. Array type 3 has a lower bound after
    // the length, which must be 0.
    void BinaryArray(int depth) {
        std::int32_t id = I32();
        std::uint8_t arrayType = U8();
        std::int32_t rank = I32();
        if ((arrayType != 0 && arrayType != 3) || rank != 1)
            Fail("only single-dimensional arrays are supported (array type " + std::to_string(arrayType) +
                 ", rank " + std::to_string(rank) + ")");
        std::int32_t length = Count(limits_.maxArrayLength, "array length");
        if (arrayType == 3 && I32() != 0) Fail("only zero-based arrays are supported");
        std::uint8_t type = U8();
        std::string_view elementName;
        switch (type) {
            case wire::kPrimitive:
                PrimitiveArray(id, length, U8());
                return;
            case wire::kString:
            case wire::kObject:
                break;
            case wire::kSystemClass:
                elementName = Text(limits_.maxNameBytes, "type name");
                break;
            case wire::kClass:
                elementName = Text(limits_.maxNameBytes, "type name");
                CheckLibrary(I32());
                break;
            default:
                Fail("arrays of arrays are not supported");
        }
        ReferenceArray(id, length, type, elementName, depth);
    }

    // A member value or array element written as a record (not a raw primitive).
    Slot RecordValue(int depth) {
        // Loops because library records may stand ahead of the value; they are registered and
        // reading goes on with the next record.
        for (;;) {
            std::uint8_t tag = U8();
            Slot s;
            switch (tag) {
                case wire::kLibrary:
                    Library();
                    continue;
                case wire::kObjectNull:
                    return s;
                case wire::kMemberReference:
                    s.tag = SlotTag::Ref;
                    s.i = I32();
                    if (s.i == 0) Fail("a reference to the object id 0");
                    return s;
                // Here the primitive's type comes with the value, so it has to be checked at this
                // point and not in the class description.
                case wire::kMemberPrimitiveTyped: {
                    std::uint8_t prim = U8();
                    if (!ValidPrimitive(prim))
                        Fail("a value of primitive type " + std::to_string(prim) + " is not supported");
                    return Primitive(prim);
                }
                case wire::kObjectNullMultiple:
                case wire::kObjectNullMultiple256:
                    Fail("a run of nulls stands outside an array");
                default: {
                    if (!IsObjectRecord(tag))
                        Fail("a record of type " + std::to_string(tag) + " cannot stand here");
                    // Object records begin with their id, so it is read ahead without moving p_,
                    // and ObjectRecord then reads it again. The slot becomes a reference, which
                    // makes nested objects and referenced ones look alike to the second pass.
                    const std::uint8_t* at = p_;
                    Need(4);
                    std::int32_t id = static_cast<std::int32_t>(
                        std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
                        (std::uint32_t{at[3]} << 24));
                    ObjectRecord(tag, depth + 1);
                    s.tag = SlotTag::Ref;
                    s.i = id;
                    return s;
                }
            }
        }
    }

    // Decodes Boolean, Int32, Single and Double and reads past the bytes of other types. Such a
    // value becomes Other with its type code: enough for a member the schema does not know, and
    // refused by Build where a value is wanted.
    Slot Primitive(std::uint8_t prim) {
        Slot s;
        switch (prim) {
            case wire::kBoolean:
                s.tag = SlotTag::Bool;
                s.b = U8() != 0;
                return s;
            case wire::kInt32:
                s.tag = SlotTag::Int;
                s.i = I32();
                return s;
            case wire::kSingle: {
                s.tag = SlotTag::Float;
                std::uint32_t u = static_cast<std::uint32_t>(I32());
                std::memcpy(&s.f, &u, 4);
                return s;
            }
            case wire::kDouble: {
                s.tag = SlotTag::Double;
                // Separate statements fix the order of the two reads, low word first.
                std::uint64_t lo = static_cast<std::uint32_t>(I32());
                std::uint64_t hi = static_cast<std::uint32_t>(I32());
                std::uint64_t u = lo | (hi << 32);
                std::memcpy(&s.d, &u, 8);
                return s;
            }
            case wire::kChar: {
                std::uint8_t lead = U8();
                // The lead byte of a UTF-8 character tells how many bytes follow: none after 0x41,
                // one after 0xC3, two after 0xE2, three after 0xF0.
                int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
                Bytes(static_cast<std::size_t>(extra));
                break;
            }
            case wire::kDecimal:
                Text(64, "decimal");
                break;
            default:
                Bytes(static_cast<std::size_t>(wire::FixedSize(prim)));
                break;
        }
        s.tag = SlotTag::Other;
        s.prim = prim;
        return s;
    }

    // --- classes ---
    void ClassRecord(std::uint8_t tag, int depth) {
        std::int32_t id = I32();
        const Meta* meta = nullptr;
        // This form has no description of its own and points to an earlier object whose class
        // description it shares.
        if (tag == wire::kClassWithId) {
            std::int32_t metaId = I32();
            auto it = metas_.find(metaId);
            if (it == metas_.end())
                Fail("an object uses the class description of object " + std::to_string(metaId) +
                     ", which the stream has not given");
            meta = it->second;
        } else {
            meta = &Describe(tag);
            // Recorded before the members are read, so an object nested in the first one of its
            // class can already refer to this description.
            metas_.emplace(id, meta);
        }
        RawObject o;
        o.kind = ObjKind::Class;
        o.meta = meta;
        o.count = static_cast<std::uint32_t>(meta->members.size());
        o.first = ReserveSlots(meta->members.size());
        std::uint32_t first = o.first;
        Define(id, o);
        for (std::uint32_t k = 0; k < meta->members.size(); ++k) {
            const MemberWire& m = meta->members[k];
            // m.prim decides whether the value is raw bytes or a record with a tag. A wrong choice
            // would put the reader out of step with the rest of the stream.
            Slot s = m.prim != 0 ? Primitive(m.prim) : RecordValue(depth);
            slots_[first + k] = s;
        }
    }

    struct StreamMember {
        std::string_view name;
        std::uint8_t binaryType = wire::kObject;
        std::uint8_t prim = 0;
    };

    // Reads the class name and the member names, then, if typed, a run of type codes followed by a
    // second run with their details, and for non-system classes the library id. This is the order
    // of the stream. The result lives in metaStore_, a deque, so adding descriptions leaves
    // pointers to earlier ones valid.
    const Meta& Describe(std::uint8_t tag) {
        bool typed = tag == wire::kClassWithMembersAndTypes || tag == wire::kSystemClassWithMembersAndTypes;
        bool system = tag == wire::kSystemClassWithMembers || tag == wire::kSystemClassWithMembersAndTypes;
        std::string_view name = Text(limits_.maxNameBytes, "type name");
        std::int32_t count = Count(limits_.maxMembers, "member count");
        // Checked before the vector is sized. A member name takes at least its length byte, so
        // there cannot be more members than bytes left.
        if (static_cast<std::size_t>(count) > Remaining())
            Fail("the stream ends in the middle of a class description");
        std::vector<StreamMember> members(static_cast<std::size_t>(count));
        for (StreamMember& m : members) m.name = Text(limits_.maxNameBytes, "member name");
        if (typed) {
            for (StreamMember& m : members) {
                m.binaryType = U8();
                if (m.binaryType > wire::kPrimitiveArray)
                    Fail("a member has the unknown type code " + std::to_string(m.binaryType));
            }
            for (StreamMember& m : members) {
                switch (m.binaryType) {
                    case wire::kPrimitive:
                    case wire::kPrimitiveArray:
                        m.prim = U8();
                        if (!ValidPrimitive(m.prim))
                            Fail("a member has the unknown primitive type " + std::to_string(m.prim));
                        break;
                    case wire::kSystemClass:
                        // The declared class of a member is read past and not kept; the second
                        // pass checks the object that is actually there.
                        Text(limits_.maxNameBytes, "type name");
                        break;
                    case wire::kClass:
                        Text(limits_.maxNameBytes, "type name");
                        CheckLibrary(I32());
                        break;
                    default:
                        break;
                }
            }
        }
        if (!system) CheckLibrary(I32());

        Meta& meta = metaStore_.emplace_back();
        meta.name = name;
        meta.members.resize(members.size());
        if (system) {
            DescribeList(meta, members, typed);
        } else {
            DescribeRecord(meta, members, typed);
        }
        return meta;
    }

    // The generic list is the one system class accepted. Its type argument stands between
    // kListPrefix and the closing brackets and gives the element type that BuildObject later
    // compares with the schema.
    void DescribeList(Meta& meta, const std::vector<StreamMember>& members, bool typed) {
        std::string_view name = meta.name;
        if (name.substr(0, wire::kListPrefix.size()) != wire::kListPrefix ||
            name.size() < wire::kListPrefix.size() + 2 || name.substr(name.size() - 2) != "]]")
            Fail("the system type " + Quoted(name) + " is not supported");
        std::string_view arg =
            name.substr(wire::kListPrefix.size(), name.size() - wire::kListPrefix.size() - 2);
        // Brackets or a backtick in the argument mean that the element type is itself generic or
        // an array.
        if (arg.find_first_of("[]`") != std::string_view::npos)
            Fail("the list type " + Quoted(name) + " is not supported");
        // Keeps what stands before the first comma, which drops the assembly name: "System.Int32,
        // mscorlib" gives System.Int32.
        std::string_view argType = arg.substr(0, arg.find(','));
        while (!argType.empty() && argType.back() == ' ') argType.remove_suffix(1);
        meta.shape = Shape::List;
        if (argType == "System.Int32") {
            meta.elementKind = TypeKind::Int;
        } else if (argType == "System.Boolean") {
            meta.elementKind = TypeKind::Bool;
        } else if (argType == "System.Single") {
            meta.elementKind = TypeKind::Float;
        } else if (argType == "System.Double") {
            meta.elementKind = TypeKind::Double;
        } else if (argType == "System.String") {
            meta.elementKind = TypeKind::String;
        } else {
            const ClassSchema* c = schema_.Find(SimpleName(argType));
            if (c == nullptr || c->Kind() == TypeKind::Enum)
                Fail("the list element type " + Quoted(argType) + " is not a known record type");
            meta.elementKind = c->Kind();
            meta.elementClass = c;
        }
        bool haveItems = false, haveSize = false;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const StreamMember& m = members[k];
            MemberWire& w = meta.members[k];
            int target = m.name == "_items" ? 0 : m.name == "_size" ? 1 : m.name == "_version" ? 2 : -1;
            if (target >= 0) {
                bool& seen = target == 0 ? haveItems : haveSize;
                if (target != 2 && seen) Fail("the list member " + Quoted(m.name) + " appears twice");
                if (target != 2) seen = true;
            }
            w.target = target;
            if (typed) {
                if (target == 0 && m.binaryType == wire::kPrimitive)
                    Fail("the list member '_items' is not an array");
                if (target > 0 && (m.binaryType != wire::kPrimitive || m.prim != wire::kInt32))
                    Fail("the list member " + Quoted(m.name) + " is not an Int32");
                if (m.binaryType == wire::kPrimitive) w.prim = m.prim;
            } else {
                if (target < 0)
                    Fail("the list " + Quoted(name) + " comes without member types, so its member " +
                         Quoted(m.name) + " cannot be read");
                // Without member types the form follows from the name: _size and _version are raw
                // Int32 values, while _items keeps prim 0 and is read as a record.
                if (target > 0) w.prim = wire::kInt32;
            }
        }
        // BuildObject relies on this: it uses the _items slot without testing whether it found
        // one.
        if (!haveItems || !haveSize) Fail("the list " + Quoted(name) + " lacks '_items' or '_size'");
    }

    // Matches the stream's members to the schema's by name, so their order may differ. A schema
    // member that the stream does not have is no error and stays Null in the built object.
    void DescribeRecord(Meta& meta, const std::vector<StreamMember>& members, bool typed) {
        if (meta.name.find_first_of("`[],") != std::string_view::npos)
            Fail("the type " + Quoted(meta.name) + " is not a known record type");
        const ClassSchema* c = schema_.Find(SimpleName(meta.name));
        if (c == nullptr) Fail("the type " + Quoted(meta.name) + " is not a known record type");
        meta.cls = c;
        if (c->Kind() == TypeKind::Enum) {
            // An enumeration value is stored as an object of its own with one Int32 member, which
            // ends up in the object's single slot.
            meta.shape = Shape::Enum;
            if (members.size() != 1 || members[0].name != "value__" ||
                (typed && (members[0].binaryType != wire::kPrimitive || members[0].prim != wire::kInt32)))
                Fail("the enumeration " + Quoted(meta.name) + " is not stored as one Int32 'value__'");
            meta.members[0].target = 0;
            meta.members[0].prim = wire::kInt32;
            return;
        }
        std::vector<bool> seen(c->Members().size(), false);
        for (std::size_t k = 0; k < members.size(); ++k) {
            const StreamMember& m = members[k];
            MemberWire& w = meta.members[k];
            int target = c->MemberIndex(m.name);
            w.target = target;
            if (target < 0) {
                if (!typed)
                    Fail("the type " + Quoted(meta.name) +
                         " comes without member types, so its unknown member " + Quoted(m.name) +
                         " cannot be read");
                // An unknown member is still read, to get past it, and BuildObject then drops it.
                // An object inside it must nevertheless be of a known class, since its record goes
                // through Describe as well.
                if (m.binaryType == wire::kPrimitive) w.prim = m.prim;
                continue;
            }
            if (seen[static_cast<std::size_t>(target)])
                Fail("the member " + Quoted(m.name) + " of " + Quoted(meta.name) + " appears twice");
            seen[static_cast<std::size_t>(target)] = true;
            const TypeRef& declared = c->Members()[static_cast<std::size_t>(target)].type;
            // Zero when a value of the declared type comes as a record and not as raw bytes.
            // Stream and schema must agree on that and on the exact primitive: an Int32 is not
            // accepted for a float.
            std::uint8_t want = PrimitiveCode(declared.Kind());
            if (typed) {
                bool streamPrimitive = m.binaryType == wire::kPrimitive;
                if (streamPrimitive != (want != 0) || (streamPrimitive && m.prim != want))
                    Fail("the member " + Quoted(m.name) + " of " + Quoted(meta.name) +
                         " is not of the type " + declared.Describe());
                w.prim = streamPrimitive ? m.prim : 0;
            } else {
                w.prim = want;
            }
        }
    }

    const Schema& schema_;
    const ReadLimits& limits_;
    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::int32_t rootId_ = 0;
    // Holds the ids beyond denseLimit_, with the plain object index.
    std::unordered_map<std::int32_t, std::uint32_t> ids_;
    std::size_t denseLimit_ = 0;
    // Must stay 0: DenseEntry returns its address for ids past the end of a table.
    std::uint32_t undefined_ = 0;
    // Keyed by the id of the object whose record brought the description.
    std::unordered_map<std::int32_t, const Meta*> metas_;
    std::deque<Meta> metaStore_;
    std::unordered_set<std::int32_t> libraries_;
};

// ---------------------------------------------------------------------------------------------
// Second pass: the value tree.

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most save text is ASCII.
        if (end - p >= 8) {
            std::uint64_t w;
            // Copied because p need not be aligned. A top bit set in one of the eight bytes leads
            // to the check below, which handles one character before blocks are tried again.
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // n is the number of bytes after the lead byte, and cp collects the code point: for E2 82
        // AC n is 2 and cp goes from 0x2 to 0x82 to 0x20AC.
        int n;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence takes n + 1 bytes, so exactly n bytes left is already too few.
        if (end - p <= n) return false;
        for (int k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF. Overlong two-byte forms
        // need no test here, because the lead bytes C0 and C1 were refused above.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

// Copies the text, putting U+FFFD in place of every byte that does not begin a valid sequence.
std::string RepairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len = 1;
        auto c = static_cast<unsigned char>(s[i]);
        // The length that the lead byte promises; a stray continuation byte gets 2 and then fails
        // the check. A failure moves on by a single byte, so valid text right after it survives:
        // 61 FF 62 becomes a, U+FFFD, b.
        if (c >= 0x80) len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (i + len <= s.size() && IsValidUtf8(s.substr(i, len))) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// The second pass. Build, BuildObject and BuildArray call each other along the expected type.
// values_ and textBytes_ add up over the whole tree, because a small stream can refer to one large
// object many times and each reference makes a copy.
class Builder {
  public:
    Builder(const ReadLimits& limits, Parser& parser) : limits_(limits), parser_(parser) {}

    // Treats the root as if it were a member holding a reference, so Build applies its usual
    // checks to it.
    Value Root(const TypeRef& rootType) {
        Slot root;
        root.tag = SlotTag::Ref;
        root.i = parser_.RootId();
        Value v;
        Build(root, rootType, 0, v);
        return v;
    }

    // Tells where building stopped. A throw skips the pop_back calls, so path_ still holds the way
    // down to the failing value, such as .levels[2].name after the root type's description.
    std::string Path(const TypeRef& rootType) const {
        std::string path = rootType.Describe();
        for (const PathPart& part : path_) {
            if (part.member != nullptr) {
                path += ".";
                path += *part.member;
            } else {
                path += "[" + std::to_string(part.index) + "]";
            }
        }
        return path;
    }

  private:
    struct PathPart {
        // Null for an array element, which Path then shows by its index.
        const std::string* member;
        std::size_t index;
    };

    [[noreturn]] static void Fail(const std::string& message) { throw ReadError(message); }

    static std::string Found(const Slot& s, const RawObject* o) {
        switch (s.tag) {
            case SlotTag::Null:
                return "null";
            case SlotTag::Bool:
                return "a bool";
            case SlotTag::Int:
                return "an int";
            case SlotTag::Float:
                return "a float";
            case SlotTag::Double:
                return "a double";
            case SlotTag::Other:
                return "a primitive of type " + std::to_string(s.prim);
            case SlotTag::Ref:
                break;
        }
        if (o == nullptr) return "nothing";
        switch (o->kind) {
            case ObjKind::String:
                return "a string";
            case ObjKind::PrimArray:
            case ObjKind::RefArray:
                return "an array";
            case ObjKind::Class:
                break;
        }
        if (o->meta->shape == Shape::List) return "the list " + Quoted(o->meta->name);
        return "an object of type " + Quoted(o->meta->name);
    }

    [[noreturn]] static void Mismatch(const TypeRef& t, const Slot& s, const RawObject* o) {
        Fail("expected " + t.Describe() + ", found " + Found(s, o));
    }

    void Count() {
        if (++values_ > limits_.maxValues) Fail("the stream builds more values than allowed");
    }

    // Whether a declared record, struct or enumeration is the one the type names (names are unique).
    static bool Is(const ClassSchema* c, const TypeRef& t) {
        return c != nullptr && c->Kind() == t.Kind() && c->Name() == t.Name();
    }

    // Builds in place into `out` (Null on entry), which saves moving values up the tree.
    void Build(const Slot& s, const TypeRef& t, int depth, Value& out) {
        Count();
        // These four are settled from the slot alone and must match exactly: there is no
        // conversion between number types, and a null is refused.
        switch (t.Kind()) {
            case TypeKind::Bool:
                if (s.tag != SlotTag::Bool) Mismatch(t, s, nullptr);
                out.data.emplace<bool>(s.b);
                return;
            case TypeKind::Int:
                if (s.tag != SlotTag::Int) Mismatch(t, s, nullptr);
                out.data.emplace<std::int32_t>(s.i);
                return;
            case TypeKind::Float:
                if (s.tag != SlotTag::Float) Mismatch(t, s, nullptr);
                out.data.emplace<float>(s.f);
                return;
            case TypeKind::Double:
                if (s.tag != SlotTag::Double) Mismatch(t, s, nullptr);
                out.data.emplace<double>(s.d);
                return;
            default:
                break;
        }
        // For the remaining kinds a null is accepted and leaves `out` Null.
        if (s.tag == SlotTag::Null) return;
        if (s.tag != SlotTag::Ref) Mismatch(t, s, nullptr);
        RawObject* o = parser_.Find(s.i);
        if (o == nullptr)
            Fail("a reference to the object " + std::to_string(s.i) + ", which the stream never defines");
        if (depth >= limits_.maxDepth)
            Fail("records are nested deeper than " + std::to_string(limits_.maxDepth));
        // The mark is set just while the object lies on the path from the root, so meeting it
        // again there means a cycle. Taking it off afterwards lets an object referenced from two
        // places be built twice.
        if (o->state != 0) Fail("an object contains itself");
        o->state = 1;
        BuildObject(*o, s, t, depth, out);
        o->state = 0;
    }

    void BuildObject(const RawObject& o, const Slot& s, const TypeRef& t, int depth, Value& out) {
        switch (t.Kind()) {
            case TypeKind::String: {
                if (o.kind != ObjKind::String) Mismatch(t, s, &o);
                textBytes_ += o.bytes.size();
                if (textBytes_ > limits_.maxTextBytes) Fail("the stream builds more text than allowed");
                if (IsValidUtf8(o.bytes)) {
                    out.data.emplace<std::string>(o.bytes);
                } else {
                    out.data.emplace<std::string>(RepairUtf8(o.bytes));
                }
                return;
            }
            case TypeKind::Enum: {
                if (o.kind != ObjKind::Class || o.meta->shape != Shape::Enum || !Is(o.meta->cls, t))
                    Mismatch(t, s, &o);
                // The slot holds an Int, because DescribeRecord fixed the member of an enumeration
                // as a raw Int32.
                out.data.emplace<std::int32_t>(parser_.SlotAt(o.first).i);
                return;
            }
            case TypeKind::Struct:
            case TypeKind::Class: {
                if (o.kind != ObjKind::Class || o.meta->shape != Shape::Record || !Is(o.meta->cls, t))
                    Mismatch(t, s, &o);
                const ClassSchema* c = o.meta->cls;
                Object& obj = out.data.emplace<Object>();
                obj.type = c;
                // Sized once before the members are built, so the reference to a member that goes
                // into Build stays valid throughout the recursion.
                obj.members.resize(c->Members().size());
                for (std::uint32_t k = 0; k < o.count; ++k) {
                    int target = o.meta->members[k].target;
                    if (target < 0) continue;
                    const MemberSchema& m = c->Members()[static_cast<std::size_t>(target)];
                    path_.push_back({&m.name, 0});
                    Build(parser_.SlotAt(o.first + k), m.type, depth + 1,
                          obj.members[static_cast<std::size_t>(target)]);
                    path_.pop_back();
                }
                return;
            }
            case TypeKind::List: {
                if (o.kind != ObjKind::Class || o.meta->shape != Shape::List) Mismatch(t, s, &o);
                const TypeRef& e = t.Element();
                // elementClass is null for primitives and strings, where the kind settles the
                // matter; for record types the class must be the same too.
                bool sameElement = o.meta->elementKind == e.Kind() &&
                                   (o.meta->elementClass == nullptr || Is(o.meta->elementClass, e));
                if (!sameElement) Mismatch(t, s, &o);
                const Slot* items = nullptr;
                std::int32_t size = -1;
                // _items and _size may come in either order, so both are collected before the
                // array is touched. _version is not used.
                for (std::uint32_t k = 0; k < o.count; ++k) {
                    const Slot& m = parser_.SlotAt(o.first + k);
                    if (o.meta->members[k].target == 0) items = &m;
                    if (o.meta->members[k].target == 1) size = m.i;
                }
                if (size < 0) Fail("a list has a negative size");
                // A list without an element array is accepted if its size is 0 and becomes an
                // empty list, not Null.
                if (items->tag == SlotTag::Null) {
                    if (size != 0)
                        Fail("a list of " + std::to_string(size) + " elements has no element array");
                    out.data.emplace<ValueList>();
                    return;
                }
                if (items->tag != SlotTag::Ref) Fail("a list's element array is not an array");
                RawObject* a = parser_.Find(items->i);
                if (a == nullptr)
                    Fail("a reference to the object " + std::to_string(items->i) +
                         ", which the stream never defines");
                if (a->state != 0) Fail("an object contains itself");
                // The array is reached directly and not through Build, so the mark against cycles
                // has to be set and taken off here.
                a->state = 1;
                BuildArray(*a, e, static_cast<std::uint32_t>(size), depth, out);
                a->state = 0;
                return;
            }
            case TypeKind::Array:
                // 0xFFFFFFFF asks for the full array. A list's size cannot be mistaken for it, as
                // it comes from a non-negative Int32.
                BuildArray(o, t.Element(), std::uint32_t{0xFFFFFFFF}, depth, out);
                return;
            default:
                Mismatch(t, s, &o);
        }
    }

    void BuildArray(const RawObject& a, const TypeRef& e, std::uint32_t count, int depth, Value& out) {
        if (count == 0xFFFFFFFF) count = a.count;
        if (a.kind != ObjKind::PrimArray && a.kind != ObjKind::RefArray)
            Fail("expected an array for " + e.Describe() + " elements");
        // The array may be longer than the list, since .NET lists keep spare capacity: a size of 3
        // with an array of 4 yields the first 3 elements.
        if (count > a.count)
            Fail("a list of " + std::to_string(count) + " elements has an array of only " +
                 std::to_string(a.count));
        ValueList& list = out.data.emplace<ValueList>();
        if (a.kind == ObjKind::PrimArray) {
            std::uint8_t want = PrimitiveCode(e.Kind());
            if (want == 0 || a.prim != want)
                Fail("expected " + e.Describe() + " elements, found primitive type " +
                     std::to_string(a.prim));
            // These elements do not go through Build, so they are counted here in bulk, and
            // checked before memory is reserved for them.
            values_ += count;
            if (values_ > limits_.maxValues) Fail("the stream builds more values than allowed");
            list.reserve(count);
            int size = wire::FixedSize(want);
            const char* p = a.bytes.data();
            for (std::uint32_t i = 0; i < count; ++i, p += size) {
                std::uint8_t b[8];
                std::memcpy(b, p, static_cast<std::size_t>(size));
                std::uint64_t u = 0;
                // Starts at the highest byte, so the little-endian bytes 01 02 00 00 give u =
                // 0x0201, or 513, on any host.
                for (int k = size - 1; k >= 0; --k) u = (u << 8) | b[k];
                switch (e.Kind()) {
                    case TypeKind::Bool:
                        list.emplace_back(u != 0);
                        break;
                    case TypeKind::Int:
                        list.emplace_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
                        break;
                    case TypeKind::Float: {
                        float f;
                        auto u32 = static_cast<std::uint32_t>(u);
                        std::memcpy(&f, &u32, 4);
                        list.emplace_back(f);
                        break;
                    }
                    default: {
                        double d;
                        std::memcpy(&d, &u, 8);
                        list.emplace_back(d);
                        break;
                    }
                }
            }
            return;
        }
        // A declared element class must agree with the expected type by simple name. An array that
        // declares none passes, and Build checks its elements singly.
        if (!a.elementName.empty() && SimpleName(a.elementName) != e.Name())
            Fail("expected " + e.Describe() + " elements, found an array of " + Quoted(a.elementName));
        if (a.elementBinaryType == wire::kString && e.Kind() != TypeKind::String)
            Fail("expected " + e.Describe() + " elements, found an array of strings");
        // Sized up front, so the references to list[i] stay valid while Build fills the elements.
        list.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            path_.push_back({nullptr, i});
            Build(parser_.SlotAt(a.first + i), e, depth + 1, list[i]);
            path_.pop_back();
        }
    }

    const ReadLimits& limits_;
    Parser& parser_;
    std::vector<PathPart> path_;
    std::size_t values_ = 0;
    std::size_t textBytes_ = 0;
};

}  // namespace

// Checks the root type and the size before touching the bytes. The passes have separate handlers
// because their messages differ: the first gives a byte offset, the second the path to the value.
Result<Value> ReadStream(const Schema& schema, const TypeRef& rootType, std::string_view bytes,
                         const ReadLimits& limits) {
    std::string problem = schema.ValidateRoot(rootType);
    if (!problem.empty()) return Result<Value>::Failure("cannot read a binary save: " + problem);
    if (bytes.size() > limits.maxStreamBytes)
        return Result<Value>::Failure("the binary save is larger than allowed");
    // Has to stay alive until the build is done, because Builder reads its objects and slots.
    Parser parser(schema, limits, bytes, ThreadScratch());
    try {
        parser.Run();
    } catch (const ReadError& e) {
        return Result<Value>::Failure(std::string("the binary save is invalid: ") + e.what());
    }
    Builder builder(limits, parser);
    try {
        return Result<Value>::Success(builder.Root(rootType));
    } catch (const ReadError& e) {
        return Result<Value>::Failure("the binary save does not hold a " + rootType.Describe() + ": " +
                                      builder.Path(rootType) + ": " + e.what());
    }
}

Result<Value> ReadText(const Schema& schema, const TypeRef& rootType, std::string_view text,
                       const ReadLimits& limits) {
    // A reference and not a copy: the text is decoded into the thread's own buffer, whose memory
    // the next read can use again.
    std::string& bytes = ThreadScratch().decoded;
    std::string problem = DecodeBase64Into(text, bytes);
    if (!problem.empty()) return Result<Value>::Failure("the binary save is not Base64: " + problem);
    return ReadStream(schema, rootType, bytes, limits);
}

}  // namespace fw::nrbf
