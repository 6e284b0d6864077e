// A recipe entry's load from a web process, through its serving runtime over
// Q2Q on the loopback interface, against the same load in the runtime
// process itself: a recipe of 500 elements and 1,000 entries. Both managers
// live in this process; a thread of their own plays the runtime's GUI
// thread, which performs the web process's requests.
#include "bench/SummaryReporter.h"
#include "bench/recipe/BigRecipe.h"
#include "recipe/RecipeManagerKDX.h"
#include "recipe/RecipeManagerKVB.h"
#include "rpc/Module.h"
#include "rpc/RpcClient.h"
#include "utility/WorkQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

namespace {

const std::uint16_t Entries = Bench::BigRecipeFiles::Entries;

// The recipe "Big", a serving runtime and a web process linked to it.
struct Link : Bench::BigRecipeFiles {
  Link() {
    const RecipeManager::Environment environment = Environment();
    server.reset(new Q2Q::ModuleKDXDaemon(0));
    server->GetRpcClient()->Start();
    runtime.reset(new RecipeManagerKDX(environment, server->GetRpcClient()));
    runtime->AddRecipe(Definition());
    client.reset(new Q2Q::ModuleKVB(server->GetPort()));
    client->GetRpcClient()->Start();
    client->GetRpcClient()->SetResponseTimeout(10000);
    web.reset(new RecipeManagerKVB(environment, client->GetRpcClient()));
    web->AddRecipe(Definition());
    gui = std::thread([this] {
      while (!stop.load()) {
        KPN::Utility::WorkQueue::Instance().ProcessPending();
        std::this_thread::yield();
      }
    });
  }
  ~Link() {
    stop.store(true);
    gui.join();
    web.reset();
    client.reset();
    runtime.reset();
    server.reset();
  }

  std::unique_ptr<Q2Q::ModuleKDXDaemon> server;
  std::unique_ptr<Q2Q::ModuleKVB> client;
  std::unique_ptr<RecipeManagerKDX> runtime;
  std::unique_ptr<RecipeManagerKVB> web;
  std::atomic<bool> stop{false};
  std::thread gui;
};

Link* theLink = nullptr;

void LoadInRuntime(benchmark::State& state) {
  std::uint16_t entry = 0;
  for (auto _ : state) {
    // The request's execution runs on the GUI thread: so does this one.
    bool loaded = false;
    std::atomic<bool> done{false};
    KPN::Utility::WorkQueue::Instance().Post([&] {
      loaded = theLink->runtime->LoadRecipeEntry(0, entry, false);
      done.store(true);
    });
    while (!done.load()) std::this_thread::yield();
    if (!loaded) {
      state.SkipWithError("the load failed");
      break;
    }
    entry = static_cast<std::uint16_t>((entry + 397) % Entries);
  }
}

void LoadFromWebProcess(benchmark::State& state) {
  std::uint16_t entry = 0;
  for (auto _ : state) {
    if (!theLink->web->LoadRecipeEntry(0, entry, true)) {
      state.SkipWithError("the load failed");
      break;
    }
    entry = static_cast<std::uint16_t>((entry + 397) % Entries);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Link shared;
  theLink = &shared;
  benchmark::RegisterBenchmark("recipe_load_in_runtime", LoadInRuntime)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::RegisterBenchmark("recipe_load_from_web", LoadFromWebProcess)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double web = reporter.MedianSeconds("recipe_load_from_web");
  const double local = reporter.MedianSeconds("recipe_load_in_runtime");
  if (web > 0 && local > 0)
    std::cout << Bench::FigureLine("recipe load from a web process / in the runtime", web / local, Bench::Duration(web),
                                   Bench::Duration(local), "<=", 2)
              << "\n";
  benchmark::Shutdown();
  theLink = nullptr;
  return 0;
}
