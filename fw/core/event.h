// Events: process-wide multicast lists of listeners, safe to subscribe to from any thread.
//
// Subscribing returns a Subscription token; the listener stays subscribed until the token is reset
// or destroyed (or until Unsubscribe is called with it). Listeners are called in the order they
// subscribed, synchronously inside Invoke. The list is replaced atomically on every change
// (copy, modify, compare-and-swap, retry on conflict), so Invoke walks an immutable snapshot: a
// listener may subscribe or unsubscribe anything, itself included, while it is being called. A
// listener added meanwhile is called from the next Invoke on; one removed meanwhile (by whoever) is
// not called again, also not later in the same Invoke. A listener that throws is reported to the engine log
// and the remaining listeners still run: a failing listener never unwinds into the code raising the event.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw {

namespace detail {

// Reports an exception that escaped a listener.
void ReportListenerFailure(const std::exception* error);

// The listener list behind every Event, whatever its signature. Listeners are held type-erased
// here so that the copy-and-swap list and its atomic operations are compiled once, in event.cpp,
// and not again for every event signature in every file that declares an event.
class ListenerList {
  public:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<const void> listener;  // the Event's std::function, owned here
    };
    using List = std::vector<Entry>;

    ListenerList();
    ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    std::shared_ptr<const List> Load() const;
    void Clear();
    void Add(std::uint64_t id, std::shared_ptr<const void> listener);
    void Remove(std::uint64_t id);
    // Whether `id` is still subscribed; `snapshot` is the list the caller walks (unchanged: yes).
    bool StillListed(std::uint64_t id, const List* snapshot) const;

  private:
    std::atomic<std::shared_ptr<const List>> list_;
};

// Owns an Event's list. Built and destroyed out of line, so an event adds no code of its own to the
// constructors and destructors of the classes that hold it.
class EventBase {
  protected:
    EventBase();
    ~EventBase();

    std::shared_ptr<ListenerList> core_;
};

inline std::uint64_t NextListenerId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace detail

// Unsubscribes its listener when reset or destroyed. Movable, not copyable. Outliving the event is
// harmless.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerList> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            core_ = std::move(o.core_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ != 0)
            if (auto core = core_.lock()) core->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !core_.expired(); }

  private:
    std::weak_ptr<detail::ListenerList> core_;
    std::uint64_t id_ = 0;
};

template <class Signature>
class Event;

template <class R, class... Args>
class Event<R(Args...)> : private detail::EventBase {
  public:
    using Listener = std::function<R(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Listener listener) {
        if (!listener) return {};
        std::uint64_t id = detail::NextListenerId();
        core_->Add(id, std::make_shared<const Listener>(std::move(listener)));
        return Subscription(core_, id);
    }
    void Unsubscribe(Subscription& subscription) { subscription.Reset(); }

    bool HasListeners() const {
        auto list = core_->Load();
        return list && !list->empty();
    }
    std::size_t listenerCount() const {
        auto list = core_->Load();
        return list ? list->size() : 0;
    }
    void Clear() { core_->Clear(); }

    // Calls every listener in order. For events that return a value, `result` (when given) receives
    // the last listener's value; it is untouched when there is no listener. True when any was called.
    template <class... A>
    bool Invoke(A&&... args) const {
        auto list = core_->Load();
        if (!list || list->empty()) return false;
        for (const auto& entry : *list) {
            if (!core_->StillListed(entry.id, list.get())) continue;
            try {
                ListenerOf(entry)(args...);
            } catch (const std::exception& e) {
                detail::ReportListenerFailure(&e);
            } catch (...) {
                detail::ReportListenerFailure(nullptr);
            }
        }
        return true;
    }
    template <class Out, class... A>
    bool InvokeForResult(Out& result, A&&... args) const {
        auto list = core_->Load();
        if (!list || list->empty()) return false;
        for (const auto& entry : *list) {
            if (!core_->StillListed(entry.id, list.get())) continue;
            try {
                result = ListenerOf(entry)(args...);
            } catch (const std::exception& e) {
                detail::ReportListenerFailure(&e);
            } catch (...) {
                detail::ReportListenerFailure(nullptr);
            }
        }
        return true;
    }

  private:
    static const Listener& ListenerOf(const detail::ListenerList::Entry& entry) {
        return *static_cast<const Listener*>(entry.listener.get());
    }
};

}  // namespace fw
