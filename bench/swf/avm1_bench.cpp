// The interpreter's speed: a tight counting loop (actions per second) and a
// movie whose every frame runs a script-heavy loop (frames per second).
#include <benchmark/benchmark.h>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/player.h"

namespace {

using tarnwick::swf::Player;
using tarnwick::swf_writer::ActionWriter;
using tarnwick::swf_writer::MovieWriter;

// All of these codes are below 0x80, so each is a single byte without a length field.
constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kLess2 = 0x48, kNot = 0x12, kIncrement = 0x50,
                       kAdd2 = 0x47, kPop = 0x17;

// The size without the closing end byte, which must not count in branch distances. Those are
// signed 16-bit values, so a loop has to stay below 32 KB.
std::int16_t length(const ActionWriter& w) { return static_cast<std::int16_t>(w.bytes().size() - 1); }

// i = 0; while (i < count) { i = i + 1; <body> }. Returns the script and
// the actions one turn of the loop runs.
ActionWriter countingLoop(std::int32_t count, const ActionWriter& body, int body_actions, int& per_turn) {
  // turn and test are built only to be measured. The same actions are written out again into
  // script below, and both copies must change together or the branches land in the wrong place.
  const ActionWriter turn =
      ActionWriter().pushString("i").pushString("i").raw(kGetVariable).raw(kIncrement).raw(kSetVariable);
  const ActionWriter test = ActionWriter().pushString("i").raw(kGetVariable).pushInteger(count).raw(kLess2).raw(kNot);
  const std::int16_t turn_size = static_cast<std::int16_t>(length(turn) + length(body));
  // The If (5 bytes) skips the turn and the jump back (5 bytes).
  ActionWriter script = ActionWriter().pushString("i").pushInteger(0).raw(kSetVariable);
  // Counted from the end of the jump back to the start of the test. If the test takes 17 bytes and
  // the turn 15, this is -(17 + 5 + 15 + 5) = -42.
  const std::int16_t back = static_cast<std::int16_t>(-(length(test) + 5 + turn_size + 5));
  // The Not turns the test round: the If is taken once i < count fails, and skips the turn and the
  // jump.
  script = script.pushString("i").raw(kGetVariable).pushInteger(count).raw(kLess2).raw(kNot).ifTrue(
      static_cast<std::int16_t>(turn_size + 5));
  script = script.pushString("i").pushString("i").raw(kGetVariable).raw(kIncrement).raw(kSetVariable);
  const auto body_bytes = body.bytes();
  // Copies the body action by action, stopping before its end byte. Codes from 0x80 up carry a
  // two-byte little-endian length: length bytes 3 and 0 make an action of 3 + 3 = 6 bytes.
  for (std::size_t at = 0; at + 1 < body_bytes.size();) {
    const std::uint8_t code = body_bytes[at];
    const std::size_t size = code >= 0x80 ? 3 + (body_bytes[at + 1] | (body_bytes[at + 2] << 8)) : 1;
    script = script.raw(code, code >= 0x80 ? std::vector<std::uint8_t>(body_bytes.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                                                       body_bytes.begin() + static_cast<std::ptrdiff_t>(at + size))
                                           : std::vector<std::uint8_t>{});
    at += size;
  }
  script = script.jump(back);
  // Six actions for the test with its If, five for the increment, the body, and one jump: 12 with
  // an empty body.
  per_turn = 6 + 5 + body_actions + 1;
  return script;
}

void BM_InterpreterLoop(benchmark::State& state) {
  int per_turn = 0;
  const std::int32_t turns = 50000;
  MovieWriter w(8);
  w.doAction(countingLoop(turns, ActionWriter(), 0, per_turn).bytes());
  w.showFrame();
  const auto bytes = w.bytes();
  for (auto _ : state) {
    Player player;
    // No Tick follows, so the measurement relies on loading to run the first frame's script.
    player.LoadBytes(bytes, "loop.swf");
    benchmark::DoNotOptimize(player.CurrentFrame());
  }
  state.SetItemsProcessed(state.iterations() * turns * per_turn);
  state.SetLabel("items = actions");
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

// 60 frames; each frame's script concatenates text 2000 times.
void BM_ScriptHeavyMovie(benchmark::State& state) {
  int per_turn = 0;
  // Appends x to s. Every value pushed is consumed again, so the stack does not grow over the
  // turns; its eight actions are the 8 passed to countingLoop.
  const ActionWriter body =
      ActionWriter().pushString("s").pushString("s").raw(kGetVariable).pushString("x").raw(kAdd2).raw(kSetVariable).pushInteger(1).raw(kPop);
  MovieWriter w(8);
  for (int f = 0; f < 60; ++f) {
    // Setting s anew in each frame keeps the text from growing across frames, so they all cost
    // about the same.
    w.doAction(ActionWriter().pushString("s").pushString("").raw(kSetVariable).bytes());
    w.doAction(countingLoop(2000, body, 8, per_turn).bytes());
    w.showFrame();
  }
  const auto bytes = w.bytes();
  for (auto _ : state) {
    Player player;
    player.LoadBytes(bytes, "heavy.swf");
    // Loading accounts for the first frame, so 59 ticks complete the 60 frames counted below.
    for (int f = 1; f < 60; ++f) player.Tick();
    benchmark::DoNotOptimize(player.CurrentFrame());
  }
  state.SetItemsProcessed(state.iterations() * 60);
  state.SetLabel("items = frames");
}
BENCHMARK(BM_ScriptHeavyMovie)->Unit(benchmark::kMillisecond);

}  // namespace
