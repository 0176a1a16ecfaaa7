#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "log_capture.h"
#include "physics_test_util.h"

using namespace engine;

namespace {

std::vector<std::string>* gLog = nullptr;

// Records trigger calls as "<object>.<Phase>(<other object>)".
class ContactLog : public Component {
  public:
    void OnTriggerEnter(Collider& o) override { Note("Enter", o); }
    void OnTriggerStay(Collider& o) override { Note("Stay", o); }
    void OnTriggerExit(Collider& o) override { Note("Exit", o); }

  private:
    void Note(const char* phase, Collider& other) {
        ASSERT_TRUE(other.alive());
        if (gLog) gLog->push_back(name() + "." + phase + "(" + other.name() + ")");
    }
};

using Log = std::vector<std::string>;

class TriggerTest : public physics_test::PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        gLog = nullptr;
    }

    // A 2 x 2 x 2 trigger box with a log.
    BoxCollider* Zone(const char* name = "zone", Vector3 at = {0, 0, 0}) {
        auto* box = Make<BoxCollider>(name, at, [](BoxCollider& b) {
            b.size = {2, 2, 2};
            b.isTrigger = true;
        });
        box->object()->AddComponent<ContactLog>();
        return box;
    }
    // A sphere of radius 0.5 with a kinematic body (so it only moves when told) and a log.
    SphereCollider* Player(Vector3 at, bool body = true) {
        auto* s = Make<SphereCollider>("player", at);
        if (body) s->object()->AddComponent<Rigidbody>()->isKinematic = true;
        s->object()->AddComponent<ContactLog>();
        return s;
    }
    // The log of the next `n` steps.
    Log Run(int n = 1) {
        log.clear();
        Steps(n);
        return log;
    }
    Log Take() {
        Log out = log;
        log.clear();
        return out;
    }

    Log log;
};

TEST_F(TriggerTest, EnterOnceThenStayEachStepThenExit) {
    Zone();
    SphereCollider* player = Player({5, 0, 0});
    EXPECT_EQ(Run(), Log{});

    player->transform().localPosition = {1.2f, 0, 0};  // sphere reaches x = 0.7, inside the box
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));
    EXPECT_EQ(Run(2),
              (Log{"zone.Stay(player)", "player.Stay(zone)", "zone.Stay(player)", "player.Stay(zone)"}));
    ASSERT_EQ(world().System<PhysicsSystem>().contacts().size(), 1u);

    player->transform().localPosition = {1.6f, 0, 0};
    EXPECT_EQ(Run(), (Log{"zone.Exit(player)", "player.Exit(zone)"}));
    EXPECT_EQ(Run(3), Log{});
    EXPECT_TRUE(world().System<PhysicsSystem>().contacts().empty());

    // Contacts follow physics steps, not frames: five 1/100 s frames hold two steps.
    player->transform().localPosition = {0, 0, 0};
    log.clear();
    Frames(5, 0.01);
    EXPECT_EQ(log,
              (Log{"zone.Enter(player)", "player.Enter(zone)", "zone.Stay(player)", "player.Stay(zone)"}));
}

struct NeedCase {
    const char* name;
    bool zoneIsTrigger, playerIsTrigger, bodyOnZone, bodyOnPlayer;
    bool contact;
};

TEST_F(TriggerTest, AContactNeedsATriggerAndABody) {
    const std::vector<NeedCase> cases = {
        {"trigger zone, body on the player", true, false, false, true, true},
        {"trigger zone, body on the zone", true, false, true, false, true},
        {"player is the trigger", false, true, false, true, true},
        {"no body on either side", true, false, false, false, false},
        {"bodies but no trigger", false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        BoxCollider* zone = Zone();
        zone->isTrigger = c.zoneIsTrigger;
        if (c.bodyOnZone) zone->object()->AddComponent<Rigidbody>()->isKinematic = true;
        SphereCollider* player = Player({0, 0, 0}, c.bodyOnPlayer);
        player->isTrigger = c.playerIsTrigger;
        EXPECT_EQ(Run(), c.contact ? (Log{"zone.Enter(player)", "player.Enter(zone)"}) : Log{});
    }
}

TEST_F(TriggerTest, ABodyArrivingLaterStartsTheContactAndCollidersOfOneBodyNeverMeet) {
    Zone();
    SphereCollider* player = Player({0, 0, 0}, false);
    EXPECT_EQ(Run(), Log{});
    player->object()->AddComponent<Rigidbody>()->isKinematic = true;
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));

    // A trigger child of the player's body, overlapping the player's own sphere.
    world().Reset();
    player = Player({10, 0, 0});
    Object* sensor = world().CreateObject("sensor");
    sensor->transform().SetParent(&player->transform(), false);
    sensor->AddComponent<SphereCollider>()->isTrigger = true;
    EXPECT_EQ(Run(2), Log{});
}

TEST_F(TriggerTest, ChildCollidersReportToTheirBodyObjectToo) {
    Zone();
    Object* player = world().CreateObject("player");
    player->transform().localPosition = {10, 0, 0};
    player->AddComponent<Rigidbody>()->isKinematic = true;
    player->AddComponent<ContactLog>();
    Object* hand = world().CreateObject("hand");
    hand->transform().SetParent(&player->transform(), false);
    hand->transform().localPosition = {-10, 0, 0};  // at the zone
    hand->AddComponent<SphereCollider>();
    hand->AddComponent<ContactLog>();
    EXPECT_EQ(Run(), (Log{"zone.Enter(hand)", "hand.Enter(zone)", "player.Enter(zone)"}));
}

TEST_F(TriggerTest, IgnoredLayersAndPairsKeepCollidersApart) {
    BoxCollider* zone = Zone();
    SphereCollider* player = Player({0, 0, 0});
    zone->object()->layer = 8;
    player->object()->layer = 9;

    Physics::IgnoreLayerCollision(8, 9);
    Physics2D::IgnoreLayerCollision(9, 9);  // the 2D matrix is separate
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
    EXPECT_EQ(Run(2), Log{});
    Physics::IgnoreLayerCollision(9, 8, false);
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));

    // Ignoring the pair mid-contact ends it at the next step; restoring it starts a new one.
    Physics::IgnoreCollision(zone, player);
    EXPECT_TRUE(Physics::GetIgnoreCollision(player, zone));
    EXPECT_EQ(Run(), (Log{"zone.Exit(player)", "player.Exit(zone)"}));
    EXPECT_EQ(Run(), Log{});
    Physics::IgnoreCollision(player, zone, false);
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));

    // Bad layers are refused without effect.
    fwtest::LogCapture capture;
    Physics::IgnoreLayerCollision(8, 40);
    EXPECT_TRUE(capture.Contains("0..31", LogLevel::Error));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 40));
}

struct EndCase {
    const char* name;
    std::function<void(SphereCollider&)> action;
    Log atOnce;    // calls made by the action itself
    Log nextStep;  // calls of the following step (and its frame)
};

TEST_F(TriggerTest, SwitchingOffOrDestroyingEndsTheContactOnce) {
    const std::vector<EndCase> cases = {
        {"collider disabled",
         [](SphereCollider& p) { p.SetEnabled(false); },
         {"zone.Exit(player)", "player.Exit(zone)"},
         {}},
        {"collider destroyed at once",
         [](SphereCollider& p) { World::Instance().DestroyImmediate(&p); },
         {"zone.Exit(player)", "player.Exit(zone)"},
         {}},
        {"object deactivated",
         [](SphereCollider& p) { p.object()->SetActive(false); },
         {"zone.Exit(player)"},
         {}},
        {"object destroyed at the end of the frame",
         [](SphereCollider& p) { World::Instance().Destroy(p.object()); },
         {},
         {"zone.Stay(player)", "player.Stay(zone)", "zone.Exit(player)"}},
        {"body removed",
         [](SphereCollider& p) { World::Instance().DestroyImmediate(p.attachedRigidbody()); },
         {},
         {"zone.Exit(player)", "player.Exit(zone)"}},
        {"trigger flag cleared on the zone",
         [](SphereCollider&) {
             World::Instance().Find("zone")->GetComponent<BoxCollider>()->isTrigger = false;
         },
         {},
         {"zone.Exit(player)", "player.Exit(zone)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        Zone();
        SphereCollider* player = Player({0, 0, 0});
        ASSERT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));
        log.clear();
        c.action(*player);
        EXPECT_EQ(Take(), c.atOnce);
        EXPECT_EQ(Run(), c.nextStep);
        EXPECT_EQ(Run(2), Log{});
    }
}

TEST_F(TriggerTest, ReenablingAfterAnExitEntersAgain) {
    Zone();
    SphereCollider* player = Player({0, 0, 0});
    Run();
    player->object()->SetActive(false);
    Run();
    player->object()->SetActive(true);
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));
}

// Destroys the other side's object at once when touched.
class Crusher : public Component {
  public:
    void OnTriggerEnter(Collider& other) override { world().DestroyImmediate(other.object()); }
};

// Switches the other side's collider off when touched.
class Switcher : public Component {
  public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

// Removes itself while receiving a call.
class SelfRemover : public Component {
  public:
    void OnTriggerStay(Collider&) override { world().DestroyImmediate(this); }
};

TEST_F(TriggerTest, ComponentsMayDestroyThingsDuringTheCalls) {
    BoxCollider* zone = Zone();
    zone->object()->AddComponent<Crusher>();  // after the log: the log hears the enter first
    Player({0, 0, 0});
    // The crusher ends the contact while the enter is still being delivered: the zone's log, which
    // heard the enter, hears the exit; the player, being destroyed, hears neither.
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "zone.Exit(player)"}));
    EXPECT_EQ(world().Find("player"), nullptr);
    EXPECT_EQ(Run(2), Log{});

    // Ended before the zone's log and the player heard the enter: they hear no exit either.
    world().Reset();
    Object* gate = world().CreateObject("gate");
    auto* box = gate->AddComponent<BoxCollider>();
    box->isTrigger = true;
    gate->AddComponent<Switcher>();
    gate->AddComponent<ContactLog>();
    SphereCollider* visitor = Player({0, 0, 0});
    EXPECT_EQ(Run(), Log{});
    EXPECT_FALSE(visitor->enabled());
    EXPECT_EQ(Run(), Log{});

    world().Reset();
    Zone()->object()->AddComponent<SelfRemover>();
    SphereCollider* player = Player({0, 0, 0});
    player->object()->AddComponent<SelfRemover>();
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));
    EXPECT_EQ(Run(2),
              (Log{"zone.Stay(player)", "player.Stay(zone)", "zone.Stay(player)", "player.Stay(zone)"}));
}

TEST_F(TriggerTest, ExitsOfAStepComeBeforeItsEnters) {
    Zone("left", {0, 0, 0});
    Zone("right", {3, 0, 0});
    SphereCollider* player = Player({0, 0, 0});
    EXPECT_EQ(Run(), (Log{"left.Enter(player)", "player.Enter(left)"}));
    player->transform().localPosition = {3, 0, 0};
    EXPECT_EQ(Run(),
              (Log{"left.Exit(player)", "player.Exit(left)", "right.Enter(player)", "player.Enter(right)"}));
}

// Counts physics steps until the first enter.
class StepCounter : public Component {
  public:
    void FixedUpdate() override { ++steps; }
    void OnTriggerEnter(Collider&) override {
        if (enteredAt == 0) enteredAt = steps;
    }
    int steps = 0;
    int enteredAt = 0;
};

TEST_F(TriggerTest, AFallingBodyEntersAFloorTriggerOnTheStepItReachesIt) {
    Make<BoxCollider>("floor", {0, 0, 0}, [](BoxCollider& b) {
        b.size = {10, 1, 10};  // top at y = 0.5
        b.isTrigger = true;
    });
    auto* ball = Make<SphereCollider>("ball", {0, 2, 0});
    ball->object()->AddComponent<Rigidbody>();
    auto* counter = ball->object()->AddComponent<StepCounter>();
    // The ball's bottom reaches 0.5 once it has fallen 1 m: after n steps it has fallen
    // g dt^2 n (n + 1) / 2, which first reaches 1 m at n = 23.
    Steps(30);
    EXPECT_EQ(counter->enteredAt, 23);
}

TEST_F(TriggerTest, TwoDimensionalContactsUseTheirOwnBodiesAndMatrix) {
    auto* zone = Make<BoxCollider2D>("zone", {0, 0, 5}, [](BoxCollider2D& b) {
        b.size = {2, 2};
        b.isTrigger = true;
    });
    zone->object()->AddComponent<ContactLog>();
    auto* player = Make<CircleCollider2D>("player", {4, 0, -3});  // depth does not matter in 2D
    player->object()->AddComponent<Rigidbody2D>()->isKinematic = true;
    player->object()->AddComponent<ContactLog>();
    // A 3D body and trigger in the same place take no part.
    auto* other = Make<SphereCollider>("sphere", {0, 0, 5}, [](SphereCollider& s) { s.isTrigger = true; });
    other->object()->AddComponent<Rigidbody>()->isKinematic = true;

    EXPECT_EQ(Run(), Log{});
    player->object()->GetComponent<Rigidbody2D>()->MovePosition({1.3f, 0});
    EXPECT_EQ(Run(), (Log{"zone.Enter(player)", "player.Enter(zone)"}));

    zone->object()->layer = 3;
    Physics::IgnoreLayerCollision(3, 0);  // the 3D matrix: no effect here
    EXPECT_EQ(Run(), (Log{"zone.Stay(player)", "player.Stay(zone)"}));
    Physics2D::IgnoreLayerCollision(3, 0);
    EXPECT_EQ(Run(), (Log{"zone.Exit(player)", "player.Exit(zone)"}));
}

}  // namespace
