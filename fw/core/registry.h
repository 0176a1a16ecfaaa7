// A set of scene components that a per-frame pass walks.
//
// Adding is idempotent and removal cheap. Walks visit entries in the order they were added and
// tolerate change while they run: an entry removed (or destroyed) during a walk is not visited after
// that, one added during a walk is first visited by the next walk, and an entry whose component was
// destroyed without removing itself is skipped and dropped. Holes left by removals are closed once
// no walk is running.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "fw/core/component_ref.h"

namespace fw {

template <class T>
class Registry {
  public:
    // False when it is already registered (or null).
    bool Add(ComponentRef<T> item) {
        T* key = item.get();
        if (!key) return false;
        if (auto it = index_.find(key); it != index_.end()) {
            // The same address may belong to a new component after an old one died unregistered.
            if (entries_[it->second].get() == key) return false;
            entries_[it->second] = ComponentRef<T>();
            ++holes_;
            index_.erase(it);
        }
        index_.emplace(key, entries_.size());
        entries_.push_back(item);
        return true;
    }

    // False when it was not registered.
    bool Remove(const T* item) {
        if (!item) return false;
        auto it = index_.find(item);
        if (it == index_.end()) return false;
        bool wasLive = entries_[it->second].get() == item;
        entries_[it->second] = ComponentRef<T>();
        ++holes_;
        index_.erase(it);
        MaybeCompact();
        return wasLive;
    }

    bool Contains(const T* item) const {
        if (!item) return false;
        auto it = index_.find(item);
        return it != index_.end() && entries_[it->second].get() == item;
    }

    // Live entries.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.get() ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    template <class F>
    void ForEach(F&& visit) const {
        ForEachRef([&](const ComponentRef<T>& ref) { visit(ref.get()); });
    }

    // Like ForEach, but visits each live entry's reference, for callers that know T only by name
    // and reach the component through ref.component().
    template <class F>
    void ForEachRef(F&& visit) const {
        ++walking_;
        const std::size_t end = entries_.size();
        std::size_t empty = 0;
        for (std::size_t i = 0; i < end; ++i) {
            // Indexed access: the vector may grow (and move) while a visit registers something, so
            // the visit gets a copy of the entry.
            if (ComponentRef<T> ref = entries_[i]; ref.get())
                visit(ref);
            else
                ++empty;
        }
        --walking_;
        if (walking_ == 0) {
            // Entries of components destroyed without unregistering count as holes too.
            if (empty > holes_) holes_ = empty;
            MaybeCompact();
        }
    }

    // The live entries, in walk order.
    std::vector<T*> Items() const {
        std::vector<T*> out;
        for (const auto& e : entries_)
            if (T* t = e.get()) out.push_back(t);
        return out;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
        holes_ = 0;
    }

  private:
    void MaybeCompact() const {
        if (walking_ > 0 || holes_ == 0 || holes_ * 4 < entries_.size()) return;
        std::vector<ComponentRef<T>> kept;
        kept.reserve(entries_.size() > holes_ ? entries_.size() - holes_ : 0);
        index_.clear();
        for (auto& e : entries_) {
            if (T* t = e.get()) {
                index_.emplace(t, kept.size());
                kept.push_back(e);
            }
        }
        entries_ = std::move(kept);
        holes_ = 0;
    }

    // Mutable so that walking (which closes holes afterwards) works on a read-only registry.
    mutable std::vector<ComponentRef<T>> entries_;
    mutable std::unordered_map<const T*, std::size_t> index_;
    mutable std::size_t holes_ = 0;
    mutable int walking_ = 0;
};

}  // namespace fw
