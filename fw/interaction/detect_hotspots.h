// DetectHotspots: the hotspots near the player, for PlayerVicinity detection.
//
// Put on an object with a trigger collider that moves with the player (a child of the player's
// object). Hotspots whose colliders touch the trigger are the candidates; the list can be replaced
// by game scripts through OnModifyHotspotDetectorCollection. The nearest active one (to the
// detector) is the one the player interacts with; with CycleMultiple, SetNextHotspot and
// SetPreviousHotspot choose among them in the order they came into range.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "fw/content/fields.h"

namespace engine {
class Collider;
}

namespace fw {

class Hotspot;

class DetectHotspots : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The candidates that are alive and active, after the event hub's listeners had their say.
    std::vector<Hotspot*> GetHotspots();
    // The hotspot to interact with: the chosen one under CycleMultiple, else the nearest.
    Hotspot* GetSelected();
    void SetNextHotspot();
    void SetPreviousHotspot();

  private:
    std::vector<engine::Handle<Hotspot>> hotspots_;
    int selected_ = 0;
};

}  // namespace fw
