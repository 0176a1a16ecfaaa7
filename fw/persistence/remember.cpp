/*
 * Passes the savePrevented flag to field visitors after the ConstantID fields, and decides when a
 * component's authored start state applies.
 */
#include "fw/persistence/remember.h"

#include "engine/object.h"
#include "fw/core/kick_starter.h"

namespace fw {

void Remember::VisitFields(FieldVisitor& v) {
    ConstantID::VisitFields(v);
    v.Field("savePrevented", savePrevented);
}

bool Remember::AppliesStartState(bool loadedData) const {
    return !loadedData && KickStarter::settingsManager() && enabled() && object()->activeInHierarchy();
}

}  // namespace fw
