// The audio callback must not allocate or free: this program counts every operator new and delete
// made on the calling thread while the callback runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "sound/sound_engine.h"
#include "sound_fixtures.h"

namespace {

// Thread-local, so the counts cover only what the counting thread does itself; the test calls
// render on its own thread, so the callback's work is seen. Off at first, which leaves set-up
// uncounted.
thread_local bool counting = false;
thread_local size_t allocations = 0;
thread_local size_t releases = 0;

void* allocate(std::size_t size) {
  if (counting)
    ++allocations;
  // malloc(0) may return null, which would look like a failure, so an empty request asks for one
  // byte.
  void* p = std::malloc(size == 0 ? 1 : size);
  // operator new must not return null, so running out of memory ends the program here.
  if (p == nullptr)
    std::abort();
  return p;
}

void release(void* p) {
  // Deleting null gives nothing back, so it does not count as a release.
  if (counting && p != nullptr)
    ++releases;
  std::free(p);
}

}  // namespace

// These replacements serve the whole program, library containers included. Plain, array and sized
// forms share one pair of functions, so memory from malloc goes back to free.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}

namespace tinbrawl {
namespace {

// Quiet, or loud enough for the limiter to work all the time.
template <typename Sample>
void expect_callback_allocates_nothing(SampleFormat format, float level,
                                       Headphones mode = Headphones::Off) {
  GroupTable groups;
  for (int g = 0; g < 8; ++g) {
    groups["shot " + std::to_string(g)] = {constant_variant(200 + 700 * g, level, 44100)};
    groups["loop " + std::to_string(g)] = {constant_variant(50 + 300 * g, level, 48000)};
  }
  auto output = std::make_unique<CaptureOutput>(OutputConfig{48000, 2, format});
  // Taken before the move below gives the output to the engine; usable only while the engine keeps
  // it.
  CaptureOutput* capture = output.get();
  SoundEngine engine(std::move(groups), 1.0f, std::move(output));
  engine.set_headphones(mode);
  const bool placed = mode == Headphones::On;
  // Pitches run from 0.5 to about 1.47 and delays from 0 to 6 ms, so the one-shots end at
  // different times.
  for (int i = 0; i < 32; ++i) {
    const auto n = static_cast<float>(i);
    const std::string group = "shot " + std::to_string(i % 8);
    const float pan = 0.1f * (n - 16.0f) / 16.0f;
    const float delay = 0.002f * static_cast<float>(i % 4);
    if (placed) {
      engine.play({.group = group,
                   .pan = pan,
                   .pitch = 0.5f + n / 32.0f,
                   .delay_seconds = delay,
                   .offset = SoundOffset{n - 16.0f, 2.0f - n / 8.0f, n / 32.0f}});
    } else {
      engine.play({.group = group, .pan = pan, .pitch = 0.5f + n / 32.0f, .delay_seconds = delay});
    }
  }
  std::vector<LoopRequest> loops;
  for (int i = 0; i < 64; ++i) {
    // The key's text lies on the heap, so copying or freeing one inside the callback would be
    // counted.
    loops.push_back(LoopRequest{
        "a long key that does not fit in a short string " + std::to_string(i),
        "loop " + std::to_string(i % 8), -0.5f, 0.5f, 0.7f + 0.05f * static_cast<float>(i % 12)});
  }
  std::vector<std::optional<SoundOffset>> offsets;
  for (int i = 0; i < 64; ++i) {
    if (placed && i % 5 != 0)
      offsets.push_back(SoundOffset{static_cast<float>(i % 9) - 4.0f, 3.0f, 0.0f});
    else
      offsets.push_back(std::nullopt);
  }
  engine.set_continuous(loops, offsets);
  // The loops must have been heard before some are dropped: an unheard loop is removed at once and
  // would leave no fade for the callback to finish.
  capture->render_float(100);
  loops[3].pan = 1;
  offsets[3] = SoundOffset{-2, -2, 1};
  // Some stop and fade out while the callback runs.
  loops.resize(60);
  offsets.resize(60);
  engine.set_continuous(loops, offsets);

  std::vector<Sample> buffer(2 * 256);
  // Only the render calls are counted: the buffer exists already, and the expectations below may
  // allocate. 200 buffers of 256 frames make 51200 frames, longer than every one-shot and fade.
  counting = true;
  for (int i = 0; i < 200; ++i) capture->render(std::span<Sample>(buffer));
  counting = false;
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(releases, 0u);
  // The one-shots finished and the stopped loops faded out, and were removed inside the callback,
  // but for the placed ones (32 one-shots, loops 61 to 63), whose renderers the next call from the
  // window thread frees.
  EXPECT_EQ(engine.voices().size(), placed ? 95u : 60u);
  engine.set_continuous(loops, offsets);
  EXPECT_EQ(engine.voices().size(), 60u);
}

TEST(SoundCallback, AllocatesNothingWithFloatSamples) {
  expect_callback_allocates_nothing<float>(SampleFormat::Float32, 0.01f);
  expect_callback_allocates_nothing<float>(SampleFormat::Float32, 0.5f);
}

TEST(SoundCallback, AllocatesNothingWithSixteenBitSamples) {
  expect_callback_allocates_nothing<int16_t>(SampleFormat::Int16, 0.01f);
  expect_callback_allocates_nothing<int16_t>(SampleFormat::Int16, 0.5f);
}

TEST(SoundCallback, AllocatesNothingWithHeadphones) {
  expect_callback_allocates_nothing<float>(SampleFormat::Float32, 0.01f, Headphones::On);
  expect_callback_allocates_nothing<float>(SampleFormat::Float32, 0.5f, Headphones::On);
}

// Proves that the replaced operators are in use, without which a count of zero would mean nothing.
TEST(SoundCallback, TheCounterSeesAllocations) {
  counting = true;
  // Two allocations: the string object and its text.
  const std::string* text = new std::string("a text long enough to need memory of its own");
  delete text;
  counting = false;
  EXPECT_GE(allocations, 2u);
  EXPECT_GE(releases, 2u);
  // The other tests on this thread expect exactly zero and do not reset the counts themselves.
  allocations = releases = 0;
}

}  // namespace
}  // namespace tinbrawl
