// Raising an event through the hub with ten listeners, and with none.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fw/core/event_manager.h"

namespace {

void BM_RaiseEventTenListeners(benchmark::State& state) {
    fw::EventManager hub;
    long sum = 0;
    // Declared after `sum`, so the subscriptions are destroyed before the variable their listeners
    // write to.
    std::vector<fw::Subscription> subs;
    for (int i = 0; i < 10; ++i)
        subs.push_back(fw::EventManager::OnChangeLanguage.Subscribe([&sum](int l) { sum += l; }));
    int language = 0;
    // The increment happens before the mask, so the argument runs 1 to 7, then 0, and changes on
    // each call.
    for (auto _ : state) hub.Call_OnChangeLanguage(++language & 7);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RaiseEventTenListeners);

void BM_RaiseReturningEventTenListeners(benchmark::State& state) {
    fw::EventManager hub;
    std::vector<fw::Subscription> subs;
    for (int i = 0; i < 10; ++i)
        subs.push_back(fw::EventManager::OnRequestTextTokenReplacement.Subscribe(
            [](const std::string& key, const std::string&) { return key; }));
    const std::string key = "token", value = "value";
    for (auto _ : state) benchmark::DoNotOptimize(hub.Call_OnRequestTextTokenReplacement(key, value));
}
BENCHMARK(BM_RaiseReturningEventTenListeners);

// Nothing in these benchmarks subscribes to this event, which leaves the bare cost of raising it.
void BM_RaiseEventNoListener(benchmark::State& state) {
    fw::EventManager hub;
    for (auto _ : state) hub.Call_OnChangeSubtitles(true);
}
BENCHMARK(BM_RaiseEventNoListener);

void BM_SubscribeAndUnsubscribe(benchmark::State& state) {
    std::vector<fw::Subscription> subs;
    // Ten listeners stay subscribed throughout, so each iteration adds an eleventh to a filled
    // list and takes it away again.
    for (int i = 0; i < 10; ++i) subs.push_back(fw::EventManager::OnStartScene.Subscribe([] {}));
    for (auto _ : state) {
        fw::Subscription s = fw::EventManager::OnStartScene.Subscribe([] {});
        s.Reset();
    }
}
BENCHMARK(BM_SubscribeAndUnsubscribe);

}  // namespace
