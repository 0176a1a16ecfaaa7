/*
 * Turns eight facing flags into a table sorted by angle, then picks a suffix from it. The preset
 * in `directions` rules the flags: CalcDirections overwrites them for every preset but Custom,
 * then rebuilds the table. Copying, SetDirections and a successful LoadData all end there.
 * VisitFields passes only the preset and the flags, so fields filled through it need a
 * CalcDirections call before the lookup matches them.
 */
#include "fw/characters/sprite_direction_data.h"

namespace fw {

SpriteDirectionData::SpriteDirectionData(const SpriteDirectionData& other) {
    *this = other;
}

SpriteDirectionData& SpriteDirectionData::operator=(const SpriteDirectionData& other) {
    if (this == &other) return *this;
    directions = other.directions;
    down = other.down;
    left = other.left;
    right = other.right;
    up = other.up;
    downLeft = other.downLeft;
    upLeft = other.upLeft;
    upRight = other.upRight;
    downRight = other.downRight;
    // Marked true whatever the source held; the table is rebuilt below from the copied flags.
    isUpgraded_ = true;
    CalcDirections();
    return *this;
}

SpriteDirectionData::SpriteDirectionData(bool useDirections, bool useDiagonals) {
    directions = !useDirections ? Directions::None : useDiagonals ? Directions::Eight : Directions::Four;
    isUpgraded_ = true;
    CalcDirections();
}

void SpriteDirectionData::CalcDirections() {
    switch (directions) {
        case Directions::Eight:
            down = left = right = up = downLeft = upLeft = upRight = downRight = true;
            break;
        case Directions::Four:
            down = left = right = up = true;
            downLeft = upLeft = upRight = downRight = false;
            break;
        case Directions::None:
            down = left = right = up = downLeft = upLeft = upRight = downRight = false;
            break;
        case Directions::Custom:
            break;
    }
    spriteDirections_.clear();
    const struct {
        bool on;
        const char* suffix;
        float angle;
    } all[] = {{down, "D", 0}, {downLeft, "DL", 45}, {left, "L", 90},   {upLeft, "UL", 135},
               {up, "U", 180}, {upRight, "UR", 225}, {right, "R", 270}, {downRight, "DR", 315}};
    for (const auto& d : all) {
        if (d.on) spriteDirections_.push_back({d.suffix, d.angle, 0.0f});
    }
    // A lone direction needs no boundary, because the lookup returns it for every angle.
    if (spriteDirections_.size() <= 1) return;
    // Each boundary is the midpoint to the next entry, the last entry wrapping to the first. With
    // four directions, D ends at 45 and R at (270 + 360) / 2 = 315. With only U and R, R ends at
    // (270 + 540) / 2 = 405, stored as 45.
    for (std::size_t i = 0; i < spriteDirections_.size(); ++i) {
        const float angle = spriteDirections_[i].angle;
        float next = spriteDirections_[(i + 1) % spriteDirections_.size()].angle;
        if (next < angle) next += 360.0f;
        float maxAngle = (angle + next) * 0.5f;
        if (maxAngle > 360.0f) maxAngle -= 360.0f;
        spriteDirections_[i].maxAngle = maxAngle;
    }
}

std::string SpriteDirectionData::GetDirectionalSuffix(float angle) const {
    if (spriteDirections_.empty()) return "";
    // One turn is added or removed at most, so the angle must lie within -360 to 720.
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    if (spriteDirections_.size() == 1) return spriteDirections_.front().suffix;
    const std::size_t last = spriteDirections_.size() - 1;
    for (std::size_t k = 0; k < last; ++k) {
        const float maxK = spriteDirections_[k].maxAngle;
        const float maxNext = spriteDirections_[k + 1].maxAngle;
        // A smaller boundary after a larger one means the last range wraps past 360. With only U
        // (225) and R (45), angle 10 picks R here, where the next test would have picked U.
        if (angle < maxNext && maxNext < maxK) return spriteDirections_[k + 1].suffix;
        if (angle <= maxK) return spriteDirections_[k].suffix;
    }
    // Past the last boundary the first direction takes over: with four directions, 350 is above
    // 315 and gives D. The 180 margin rules out a wrapped boundary: with U and R, 300 is above 45
    // but not above 405, so it stays R.
    if (angle > spriteDirections_[last].maxAngle && angle > spriteDirections_.front().maxAngle + 180.0f) {
        return spriteDirections_.front().suffix;
    }
    return spriteDirections_[last].suffix;
}

void SpriteDirectionData::SetDirections(bool down_, bool left_, bool right_, bool up_, bool downLeft_,
                                        bool upLeft_, bool upRight_, bool downRight_) {
    down = down_;
    left = left_;
    right = right_;
    up = up_;
    downLeft = downLeft_;
    upLeft = upLeft_;
    upRight = upRight_;
    downRight = downRight_;
    // The preset has to match the flags exactly, since CalcDirections would otherwise overwrite
    // them. Four straight flags plus one diagonal therefore become Custom, which keeps them as
    // given.
    const bool straight = down && left && right && up;
    const bool anyStraight = down || left || right || up;
    const bool diagonals = downLeft && upLeft && upRight && downRight;
    const bool anyDiagonal = downLeft || upLeft || upRight || downRight;
    if (!anyStraight && !anyDiagonal) {
        directions = Directions::None;
    } else if (straight && !anyDiagonal) {
        directions = Directions::Four;
    } else if (straight && diagonals) {
        directions = Directions::Eight;
    } else {
        directions = Directions::Custom;
    }
    CalcDirections();
}

std::string SpriteDirectionData::SaveData() const {
    std::string out;
    for (bool flag : {down, left, right, up, downLeft, upLeft, upRight, downRight}) out += flag ? '1' : '0';
    return out;
}

void SpriteDirectionData::LoadData(const std::string& data) {
    if (data.size() != 8) return;
    isUpgraded_ = true;
    // Any character other than '1' reads as off; "11110000" loads as Four.
    SetDirections(data[0] == '1', data[1] == '1', data[2] == '1', data[3] == '1', data[4] == '1',
                  data[5] == '1', data[6] == '1', data[7] == '1');
}

void SpriteDirectionData::VisitFields(FieldVisitor& v) {
    v.Field("directions", directions);
    v.Field("down", down);
    v.Field("left", left);
    v.Field("right", right);
    v.Field("up", up);
    v.Field("downLeft", downLeft);
    v.Field("upLeft", upLeft);
    v.Field("upRight", upRight);
    v.Field("downRight", downRight);
}

}  // namespace fw
