// The facing-direction table of 2D characters: which suffix an angle picks, and its saved form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/characters/char.h"
#include "fw/characters/sprite_direction_data.h"

namespace {

// Checks the suffix chosen for an angle, the angle worked out from a movement vector, and the text
// form of the direction flags. Angles start at 0 for down and grow through left (90), up (180) and
// right (270). Two tests share this row type to probe both sides of each sector boundary.
struct AngleCase {
    float angle;
    const char* suffix;
};

// Eight directions give sectors of 45 degrees centred on their direction. A boundary belongs to
// the sector below it: 22.5 is still "D", 22.6 is "DL". Angles outside 0 to 360 wrap round, so -45
// counts as 315 (\"DR\") and 400 as 40 (\"DL\").
TEST(SpriteDirectionData, EightDirectionsFromAnglesAndTheirBoundaries) {
    const fw::SpriteDirectionData eight(true, true);
    EXPECT_EQ(eight.directions, fw::Directions::Eight);
    for (const AngleCase& c : std::vector<AngleCase>{
             {0, "D"},       {22.5f, "D"},   {22.6f, "DL"},  {45, "DL"},     {67.5f, "DL"},  {67.6f, "L"},
             {112.5f, "L"},  {112.6f, "UL"}, {157.5f, "UL"}, {157.6f, "U"},  {202.5f, "U"},  {202.6f, "UR"},
             {247.5f, "UR"}, {247.6f, "R"},  {292.5f, "R"},  {292.6f, "DR"}, {337.5f, "DR"}, {337.6f, "D"},
             {350, "D"},     {360, "D"},     {-10, "D"},     {-45, "DR"},    {370, "D"},     {400, "DL"}}) {
        EXPECT_EQ(eight.GetDirectionalSuffix(c.angle), c.suffix) << "angle " << c.angle;
    }
}

// Without diagonals the sectors are 90 degrees wide, with boundaries at 45, 135, 225 and 315 that
// again belong to the lower sector.
TEST(SpriteDirectionData, FourDirectionsFromAngles) {
    const fw::SpriteDirectionData four;
    for (const AngleCase& c : std::vector<AngleCase>{{0, "D"},
                                                     {45, "D"},
                                                     {45.1f, "L"},
                                                     {135, "L"},
                                                     {135.1f, "U"},
                                                     {225, "U"},
                                                     {225.1f, "R"},
                                                     {315, "R"},
                                                     {315.1f, "D"},
                                                     {359, "D"}}) {
        EXPECT_EQ(four.GetDirectionalSuffix(c.angle), c.suffix) << "angle " << c.angle;
    }
    // With no directions there is nothing to choose from, and the suffix is empty.
    EXPECT_EQ(fw::SpriteDirectionData(false, false).GetDirectionalSuffix(90), "");
    fw::SpriteDirectionData single;
    single.SetDirections(false, true, false, false, false, false, false, false);
    EXPECT_EQ(single.directions, fw::Directions::Custom);
    // 300 would be "R" in the four-way table, but left is the one direction enabled here, so it is
    // picked however far off it is.
    EXPECT_EQ(single.GetDirectionalSuffix(300), "L");
}

TEST(SpriteDirectionData, MovementDirectionsGiveTheEightSuffixes) {
    const fw::SpriteDirectionData eight(true, true);
    struct Case {
        engine::Vector2 direction;
        const char* suffix;
    };
    // y points up, so (-1, -1) is down and left: 45 degrees, "DL".
    for (const Case& c : {Case{{0, -1}, "D"}, Case{{-1, -1}, "DL"}, Case{{-1, 0}, "L"}, Case{{-1, 1}, "UL"},
                          Case{{0, 1}, "U"}, Case{{1, 1}, "UR"}, Case{{1, 0}, "R"}, Case{{1, -1}, "DR"}}) {
        EXPECT_EQ(eight.GetDirectionalSuffix(fw::Char::AngleOfDirection(c.direction)), c.suffix)
            << c.direction.x << ", " << c.direction.y;
    }
}

TEST(SpriteDirectionData, SavedAsEightFlags) {
    fw::SpriteDirectionData data;
    // The default table has the four straight directions, whose flags come first; the diagonals
    // fill the last four places.
    EXPECT_EQ(data.SaveData(), "11110000");
    data.LoadData("11111111");
    EXPECT_EQ(data.directions, fw::Directions::Eight);
    EXPECT_TRUE(data.IsUpgraded());
    data.LoadData("1111");  // wrong length: ignored
    EXPECT_EQ(data.directions, fw::Directions::Eight);
    data.LoadData("00000000");
    EXPECT_EQ(data.directions, fw::Directions::None);
    EXPECT_FALSE(data.HasDirections());
    data.LoadData("10010110");
    // Four flags are set, but not the first four, so this counts as Custom and not as Four.
    EXPECT_EQ(data.directions, fw::Directions::Custom);
    EXPECT_EQ(data.SaveData(), "10010110");
    const fw::SpriteDirectionData copy(data);
    EXPECT_EQ(copy.SaveData(), "10010110");
    // One entry for each flag set in "10010110".
    EXPECT_EQ(copy.SpriteDirections().size(), 4u);
}

}  // namespace
