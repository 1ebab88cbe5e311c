#include "game/main.h"

#include <cstdlib>

#include "core/util_shuffle.h"
#include "engine/core/log.h"

namespace Tovu {

Main* Main::instance = nullptr;

Main::Main() : Main(Random::clock_seed(), Random::clock_seed() ^ 0x5bd1e995) {}

Main::Main(int32_t rnd_seed, int32_t rnd_puzzle_seed) : rnd_puzzle(rnd_puzzle_seed), rnd(rnd_seed) {
  if (instance) engine::Log::assertion("[main] a second Main was created");
  instance = this;
  register_calls();
}

Main::~Main() {
  if (auto* engine = engine::Engine::current_or_null()) engine->scheduler().stop_owner(this);
  if (instance == this) instance = nullptr;
}

void Main::register_calls() {
  // Each family adds its by-name methods here, in this fixed order.
}

void Main::init_once() {
  // The start-up sequence: each family's *_init_once, in this order.
  // The pins come first: every request after this may be a pinned one.
  ssl_init_once();
  remote_config_init_once_at_awake();
  // The save loads right after the configuration, before any other set-up.
  DatastoreEnv env = DatastoreEnv::from_engine();
  env.config_int = [this](std::string_view path) { return ci(path); };
  env.config_object = [this](std::string_view path) {
    const auto object = co(path);
    return object ? *object : Value();
  };
  ds.env() = std::move(env);
  ds.load();
  // The configuration fetch waits at the network gate until the player has consented.
  rcv_ns.gdpr_permission = [this] { return ds.data && ds.data->settings.gdpr_permission; };
}

Random& Util::puzzle_random() {
  if (!Main::instance) {
    engine::Log::assertion("[main] the puzzle generator was asked for before Main exists");
    std::abort();
  }
  return Main::instance->rnd_puzzle;
}

}  // namespace Tovu
