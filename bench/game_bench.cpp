/*
 * Times the game logic without window or sound, in two ways. One benchmark ticks a crowded boss
 * room and reports the cost of a single tick; the other plays a simulated hour and reports the
 * whole run. Both repeat the same cycle: update by 0.02 s, build the loop list, then clear the
 * outputs. Fixed seeds feed both, so runs can be compared.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "game/game.h"
#include "things/bosses.h"

namespace tinbrawl {
namespace {

// A boss room at its busiest: the boss out, a dozen fighters and passive things, projectiles in
// flight. The player is made hard to kill so the room stays busy for the whole measurement.
Game busy_boss_room() {
  Game game = new_game(Computer::Amd, Difficulty::Insane, 2026);
  game.start_level(10, LevelStart::Fresh);
  // The boss fight is staged in the last room; the subtraction relies on start_level having left
  // at least one.
  game.room = static_cast<uint32_t>(game.rooms.size() - 1);
  Room& room = game.current_room();
  room.width = 20;
  room.height = 20;
  room.things.clear();
  room.items.clear();
  game.x = 10;
  game.y = 10;
  game.top_health = game.health = 1'000'000'000;
  const ThingKind kinds[] = {ThingKind::Printer,    ThingKind::OldModem,   ThingKind::DialupModem,
                             ThingKind::SoundCard,  ThingKind::HardDrive,  ThingKind::FloppyDrive35,
                             ThingKind::MemoryChip, ThingKind::Joystick,   ThingKind::Cassette,
                             ThingKind::BallMouse,  ThingKind::PunchCards, ThingKind::RamStick};
  int32_t id = 1;
  for (ThingKind kind : kinds) {
    Thing t;
    t.kind = kind;
    t.id = id;
    // Both coordinates stay within 2 to 17, inside the 20 by 20 room. As 7 and 5 are odd, ids 1 to
    // 12 land on different cells: id 1 gets (9, 7), id 12 gets (6, 14).
    t.x = 2 + (id * 7) % 16;
    t.y = 2 + (id * 5) % 16;
    t.health = 100;
    t.action_timer = 0.1 * id;
    room.things.push_back(t);
    ++id;
  }
  Boss boss;
  boss.number = 10;
  boss.x = 15;
  boss.y = 15;
  boss.health = boss.top_health = 5000;
  boss.move_timer = 0.5;
  boss.special_timer = 1.0;
  boss.missile_timer = 1.0;
  game.boss = boss;
  for (int i = 0; i < 6; ++i) {
    Projectile p;
    p.sound = "paper_flying";
    p.x = 1 + i;
    p.y = 18;
    p.dx = 0;
    p.dy = -1;
    p.range = 8;
    p.speed = 7;
    p.damage = 8;
    // Ids 500 to 505 stay clear of the things' 1 to 12.
    p.id = 500 + i;
    game.projectiles.push_back(p);
  }
  game.outputs.clear();
  return game;
}

void BM_BusyBossRoomTick(benchmark::State& state) {
  const Game prepared = busy_boss_room();
  Game game = prepared;
  int ticks = 0;
  for (auto _ : state) {
    game.update(0.02);
    auto loops = game.loop_list();
    benchmark::DoNotOptimize(loops.data());
    game.outputs.clear();
    // 500 ticks of 0.02 s are 10 s of play. The copy back from prepared is made with the timer
    // paused.
    if (++ticks == 500) {  // start again before the room empties
      state.PauseTiming();
      game = prepared;
      ticks = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_BusyBossRoomTick)->Unit(benchmark::kMicrosecond);

// One hour of play at 50 ticks a second, with a random key every few ticks.
void BM_HourOfRandomPlay(benchmark::State& state) {
  for (auto _ : state) {
    // Seeded inside the loop, so each iteration replays the same keys and restart seeds.
    std::mt19937_64 random(7);
    Game game = new_game(Computer::Intel, Difficulty::Normal, 99);
    std::array<bool, 5> down{};
    bool shop_asked = false;
    for (int tick = 0; tick < 50 * 3600; ++tick) {
      if (std::holds_alternative<game_state::GameOver>(game.state) ||
          std::holds_alternative<game_state::Won>(game.state))
        game = new_game(Computer::Intel, Difficulty::Normal, random());
      // A shop request from one tick is answered at the start of the next by going straight on to
      // the next level.
      if (shop_asked) {
        shop_asked = false;
        game.next_level();
      }
      if (tick % 6 == 0) {
        const Key keys[] = {Key::of(KeyCode::Up),      Key::of(KeyCode::Down),
                            Key::of(KeyCode::Left),    Key::of(KeyCode::Right),
                            Key::of(KeyCode::Control), Key::of(KeyCode::Space),
                            Key::of_letter('r')};
        // The 7 must match the length of keys.
        const Key key = keys[random() % 7];
        game.key_down(key, {});
        game.key_up(key);
      }
      game.poll_held_keys(down);
      if (game.update(0.02) == GameRequest::OpenShop)
        shop_asked = true;
      auto loops = game.loop_list();
      benchmark::DoNotOptimize(loops.data());
      game.outputs.clear();
    }
  }
}
// One iteration is already 180,000 ticks.
BENCHMARK(BM_HourOfRandomPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tinbrawl
