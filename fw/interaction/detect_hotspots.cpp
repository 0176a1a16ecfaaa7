/*
 * Tracks which hotspots have entered the trigger, in order of entry, and picks the one to interact
 * with. The trigger callbacks edit the stored list, GetHotspots filters it afresh on each call,
 * and GetSelected and the two cycling methods work on that filtered result. selected_ is therefore
 * an index into a list that can shrink or be replaced between calls, not a hold on one particular
 * hotspot.
 */
#include "fw/interaction/detect_hotspots.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/interaction/hotspot.h"

namespace fw {

void DetectHotspots::OnTriggerEnter(engine::Collider& other) {
    Hotspot* hotspot = other.object()->GetComponent<Hotspot>();
    if (!hotspot) return;
    // A second entry for the same hotspot would make cycling stop on it twice.
    for (const auto& known : hotspots_)
        if (known.get() == hotspot) return;
    hotspots_.emplace_back(hotspot);
}

void DetectHotspots::OnTriggerExit(engine::Collider& other) {
    Hotspot* hotspot = other.object()->GetComponent<Hotspot>();
    // Entries whose hotspot no longer exists go too, whichever object is leaving.
    std::erase_if(hotspots_, [&](const engine::Handle<Hotspot>& known) {
        return !known.get() || known.get() == hotspot;
    });
}

std::vector<Hotspot*> DetectHotspots::GetHotspots() {
    std::vector<Hotspot*> found;
    for (const auto& known : hotspots_)
        if (Hotspot* h = known.get(); h && h->IsActive()) found.push_back(h);
    if (EventManager* events = KickStarter::eventManager()) {
        if (auto modified = events->Call_OnModifyHotspotDetectorCollection(this, found)) {
            // The listeners' list replaces the candidates outright, so it gets the same null and
            // activity check.
            found.clear();
            for (Hotspot* h : *modified)
                if (h && h->IsActive()) found.push_back(h);
        }
    }
    return found;
}

Hotspot* DetectHotspots::GetSelected() {
    std::vector<Hotspot*> found = GetHotspots();
    if (found.empty()) return nullptr;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->hotspotsInVicinity == HotspotsInVicinity::CycleMultiple) {
        // The list may have shrunk: with selected_ at 3 and two hotspots left, index 1 is used.
        selected_ = std::clamp(selected_, 0, static_cast<int>(found.size()) - 1);
        return found[static_cast<size_t>(selected_)];
    }
    const engine::Vector3 here = transform().position();
    return *std::min_element(found.begin(), found.end(), [&](Hotspot* a, Hotspot* b) {
        return (a->GetIconPosition() - here).SqrMagnitude() < (b->GetIconPosition() - here).SqrMagnitude();
    });
}

void DetectHotspots::SetNextHotspot() {
    const int count = static_cast<int>(GetHotspots().size());
    selected_ = count == 0 ? 0 : (selected_ + 1) % count;
}

void DetectHotspots::SetPreviousHotspot() {
    const int count = static_cast<int>(GetHotspots().size());
    // Adding count first avoids a negative remainder: from 0 of 3, (0 + 3 - 1) % 3 gives 2, the
    // last.
    selected_ = count == 0 ? 0 : (selected_ + count - 1) % count;
}

}  // namespace fw
