#include "fw/content/constant_id.h"

#include "engine/world.h"

namespace fw {

void ConstantID::VisitFields(FieldVisitor& v) {
    v.Field("constantID", constantID);
    v.Field("retainInTemplate", retainInTemplate);
    v.Field("autoManual", autoManual);
}

engine::Object* FindObjectByConstantID(int constantID) {
    if (constantID == 0) return nullptr;
    for (ConstantID* c : engine::World::Instance().FindObjectsOfType<ConstantID>(/*includeInactive=*/true))
        if (c->constantID == constantID) return c->object();
    return nullptr;
}

}  // namespace fw
