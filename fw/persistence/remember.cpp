#include "fw/persistence/remember.h"

namespace fw {

void Remember::VisitFields(FieldVisitor& v) {
    ConstantID::VisitFields(v);
    v.Field("savePrevented", savePrevented);
}

}  // namespace fw
