// Fuzzes the binary save reader with arbitrary bytes, read as a stream and as save text, against
// record shapes like the save records'. Whatever it accepts must write back and read back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fw/persistence/nrbf/reader.h"
#include "fw/persistence/nrbf/writer.h"
#include "tests/fw/persistence/nrbf/test_records.h"

namespace {

fw::nrbf::ReadLimits FuzzLimits() {
    fw::nrbf::ReadLimits l;
    l.maxArrayLength = 1 << 16;
    l.maxSlots = 1 << 18;
    l.maxValues = 1 << 18;
    l.maxTextBytes = 1 << 22;
    return l;
}

void Check(const fw::nrbf::TypeRef& root, std::string_view bytes, bool text) {
    static const fw::nrbf::ReadLimits limits = FuzzLimits();
    const fw::nrbf::Schema& schema = nrbf_test::TestSchema();
    fw::nrbf::Result<fw::nrbf::Value> r = text ? fw::nrbf::ReadText(schema, root, bytes, limits)
                                               : fw::nrbf::ReadStream(schema, root, bytes, limits);
    if (!r.Ok()) {
        if (r.error.empty()) __builtin_trap();
        return;
    }
    fw::nrbf::Result<std::string> again = fw::nrbf::WriteStream(schema, root, r.value);
    if (!again.Ok()) __builtin_trap();
    fw::nrbf::Result<fw::nrbf::Value> back = fw::nrbf::ReadStream(schema, root, again.value);
    if (!back.Ok()) __builtin_trap();
    // Null value-type members are written as zero, so compare the second reading with a third.
    fw::nrbf::Result<fw::nrbf::Value> third =
        fw::nrbf::ReadStream(schema, root, fw::nrbf::WriteStream(schema, root, back.value).value);
    if (!third.Ok() || !fw::nrbf::Equal(back.value, third.value)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fw::nrbf::TypeRef;
    static const TypeRef roots[] = {TypeRef::Class("SaveData"), TypeRef::ListOf(TypeRef::Class("LevelData")),
                                    TypeRef::Class("Everything"), TypeRef::ArrayOf(TypeRef::String())};
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const TypeRef& root : roots) Check(root, bytes, false);
    Check(roots[0], bytes, true);
    return 0;
}
