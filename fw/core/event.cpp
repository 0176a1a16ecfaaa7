#include "fw/core/event.h"

#include <string>

#include "engine/log.h"

namespace fw::detail {

void ReportListenerFailure(const std::exception* error) {
    // Straight to the engine's sink: the framework logger raises an event itself.
    engine::LogError(std::string("An event listener failed: ") +
                     (error ? error->what() : "unknown exception"));
}

EventBase::EventBase() : core_(std::make_shared<ListenerList>()) {}
EventBase::~EventBase() = default;

ListenerList::ListenerList() = default;
ListenerList::~ListenerList() = default;

std::shared_ptr<const ListenerList::List> ListenerList::Load() const {
    return list_.load(std::memory_order_acquire);
}

bool ListenerList::StillListed(std::uint64_t id, const List* snapshot) const {
    auto now = Load();
    if (now.get() == snapshot) return true;
    if (!now) return false;
    for (const auto& e : *now)
        if (e.id == id) return true;
    return false;
}

void ListenerList::Clear() {
    list_.store(nullptr, std::memory_order_release);
}

// Both changes copy the current list, change the copy and swap it in, retrying when another thread
// changed the list in between: Invoke always walks a complete, unchanging snapshot.
void ListenerList::Add(std::uint64_t id, std::shared_ptr<const void> listener) {
    auto old = Load();
    while (true) {
        auto next = std::make_shared<List>(old ? *old : List{});
        next->push_back({id, listener});
        std::shared_ptr<const List> replacement = std::move(next);
        if (list_.compare_exchange_weak(old, replacement, std::memory_order_acq_rel)) return;
    }
}

void ListenerList::Remove(std::uint64_t id) {
    auto old = Load();
    while (old) {
        auto next = std::make_shared<List>();
        next->reserve(old->size());
        bool found = false;
        for (const auto& e : *old) {
            if (e.id == id)
                found = true;
            else
                next->push_back(e);
        }
        if (!found) return;
        std::shared_ptr<const List> replacement = std::move(next);
        if (list_.compare_exchange_weak(old, replacement, std::memory_order_acq_rel)) return;
    }
}

}  // namespace fw::detail
