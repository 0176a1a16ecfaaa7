// SpriteDirectionData: which facing directions a 2D character has pictures for, and which of them an
// angle picks.
//
// Angles are degrees measured from facing down (towards the viewer), turning through left, up and
// right: "D" 0, "DL" 45, "L" 90, "UL" 135, "U" 180, "UR" 225, "R" 270, "DR" 315. Each enabled direction
// covers the angles up to the midpoint with the next enabled one. The suffix names the animation
// variant ("Walk_DL"); no directions give the empty suffix.
//
// Saved as eight "1"/"0" characters in the order down, left, right, up, downLeft, upLeft, upRight,
// downRight; a string of any other length is ignored.
#pragma once

#include <string>
#include <vector>

#include "fw/content/enum_table.h"
#include "fw/content/fields.h"

namespace fw {

enum class Directions { None = 0, Four = 1, Eight = 2, Custom = 3 };
FW_ENUM(Directions, None, Four, Eight, Custom)

struct SpriteDirection {
    std::string suffix;
    float angle = 0.0f;
    float maxAngle = 0.0f;
};

class SpriteDirectionData {
  public:
    Directions directions = Directions::Four;
    bool down = true;
    bool left = true;
    bool right = true;
    bool up = true;
    bool downLeft = false;
    bool upLeft = false;
    bool upRight = false;
    bool downRight = false;

    SpriteDirectionData() { CalcDirections(); }
    SpriteDirectionData(const SpriteDirectionData& other);
    SpriteDirectionData& operator=(const SpriteDirectionData& other);
    SpriteDirectionData(bool useDirections, bool useDiagonals);

    bool HasDirections() const { return !spriteDirections_.empty(); }
    std::string GetDirectionalSuffix(float angle) const;
    void SetDirections(bool down, bool left, bool right, bool up, bool downLeft, bool upLeft, bool upRight,
                       bool downRight);
    std::string SaveData() const;
    void LoadData(const std::string& data);
    bool IsUpgraded() const { return isUpgraded_; }
    const std::vector<SpriteDirection>& SpriteDirections() const { return spriteDirections_; }

    // Applies `directions` to the flags and rebuilds the table (also after authored loading).
    void CalcDirections();

    void VisitFields(FieldVisitor& v);

  private:
    std::vector<SpriteDirection> spriteDirections_;
    bool isUpgraded_ = false;
};

}  // namespace fw
