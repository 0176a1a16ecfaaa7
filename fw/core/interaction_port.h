// What the engine core asks of the hotspot interaction: its parts of the frame pass (the label under
// the cursor, then detection and clicks), whether it is running the approach that comes before an
// interaction (which counts as a cutscene), and forgetting the selected hotspot when the interaction
// lock is switched on.
//
// Implemented by PlayerInteraction; KickStarter::interactionPort() finds it on the game engine object
// like the component itself. Without one, the null port does nothing and is never in a cutscene.
#pragma once

namespace fw {

class InteractionPort {
  public:
    virtual ~InteractionPort() = default;

    // Frame pass: the label of the hotspot under the cursor (or being walked to).
    virtual void UpdateInteractionLabel() = 0;
    // Frame pass: detects the active hotspot and turns this frame's clicks into interactions.
    virtual void UpdateInteraction() = 0;
    // A blocking approach to a hotspot is under way.
    virtual bool InPreInteractionCutscene() const = 0;
    // Deselects the active hotspot (at once when isInstant) and forgets it.
    virtual void DeselectHotspot(bool isInstant) = 0;
    // Frame pass, with the cursor: every hotspot's icon and how strongly it shows.
    virtual void UpdateHotspotIcons() = 0;
    // GUI pass, with the cursor: the icons of hotspots drawn in screen space.
    virtual void DrawHotspotIcons() = 0;

    static InteractionPort& Null();
};

}  // namespace fw
