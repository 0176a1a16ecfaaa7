// Registries are walked while the visited components register, unregister or destroy each other.
#include "fw/core/registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "core_test_support.h"

namespace {

class RegistryTest : public coretest::CoreTest {
  protected:
    fw::Registry<fw::Hotspot> registry;
    // Returns the visited ids in visiting order; each hotspot is mapped back to its stub to read
    // the id.
    std::vector<int> Walk() {
        std::vector<int> seen;
        registry.ForEach([&](fw::Hotspot* h) { seen.push_back(coretest::StubOf(h)->id); });
        return seen;
    }
    // Hands back the raw stub so that a test can later remove or destroy it; the registry's own
    // answer to the add is dropped.
    coretest::Stub* Add(int id) {
        coretest::Stub* s = MakeStub("h" + std::to_string(id), id);
        registry.Add(coretest::Ref<fw::Hotspot>(s));
        return s;
    }
};

}  // namespace

TEST_F(RegistryTest, AddingIsIdempotentAndOrderIsKept) {
    coretest::Stub* a = Add(1);
    Add(2);
    // A duplicate or a null is refused with false and leaves the walk at 1, 2.
    EXPECT_FALSE(registry.Add(coretest::Ref<fw::Hotspot>(a)));
    EXPECT_FALSE(registry.Add(nullptr));
    EXPECT_EQ(Walk(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(registry.Remove(coretest::As<fw::Hotspot>(a)));
    EXPECT_FALSE(registry.Remove(coretest::As<fw::Hotspot>(a)));
    EXPECT_EQ(Walk(), (std::vector<int>{2}));
}

TEST_F(RegistryTest, ChangesDuringAWalk) {
    std::vector<coretest::Stub*> stubs;
    for (int i = 1; i <= 4; ++i) stubs.push_back(Add(i));
    std::vector<int> seen;
    registry.ForEach([&](fw::Hotspot* h) {
        int id = coretest::StubOf(h)->id;
        seen.push_back(id);
        // The changes happen on the first visit, while 3 and 4 are still ahead, so the walk has to
        // notice them in entries it has not reached yet.
        if (id == 1) {
            registry.Remove(coretest::As<fw::Hotspot>(stubs[2]));  // 3: not visited any more
            world().DestroyImmediate(stubs[3]->object());          // 4: destroyed, not unregistered
            Add(5);                                                // visited from the next walk on
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(registry.size(), 3u);
}

TEST_F(RegistryTest, ManyRemovalsCompactWithoutLosingEntries) {
    std::vector<coretest::Stub*> stubs;
    for (int i = 0; i < 40; ++i) stubs.push_back(Add(i));
    // Every second entry goes, 20 of 40, and the odd ids 1, 3 up to 39 must keep their order.
    for (int i = 0; i < 40; i += 2) registry.Remove(coretest::As<fw::Hotspot>(stubs[i]));
    std::vector<int> expected;
    for (int i = 1; i < 40; i += 2) expected.push_back(i);
    EXPECT_EQ(Walk(), expected);
    // Re-adding after compaction finds nothing stale.
    EXPECT_TRUE(registry.Add(coretest::Ref<fw::Hotspot>(stubs[0])));
    // Stub 1 was never removed, so the registry must still recognise it as a duplicate.
    EXPECT_FALSE(registry.Add(coretest::Ref<fw::Hotspot>(stubs[1])));
    EXPECT_TRUE(registry.Contains(coretest::As<fw::Hotspot>(stubs[39])));
}
