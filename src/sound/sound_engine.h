#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sound/audio_output.h"
#include "sound/mixer.h"
#include "sound/sound_sink.h"
#include "sound/sound_variant.h"
#include "things/loop_request.h"

namespace tinbrawl {

// Turns the game's sound requests into one output stream. All member functions are for the
// window thread; the stream's callback runs on the audio layer's thread and shares only the
// voice list and the master volume with them.
class SoundEngine final : public SoundSink {
 public:
  static constexpr uint32_t RATE_WITHOUT_STREAM = 48000;
  static constexpr uint64_t CHOOSER_SEED = 0x12345678;
  // How long a loop takes to fade in when it starts and out when it stops.
  static constexpr double FADE_SECONDS = 0.008;

  // Reads "sounds.dat" in the game folder, then starts `output`. Never fails: without a file every
  // sound is silent, and without a stream nothing is heard.
  SoundEngine(const std::filesystem::path& game_folder, float master_volume,
              std::unique_ptr<AudioOutput> output);
  SoundEngine(GroupTable groups, float master_volume, std::unique_ptr<AudioOutput> output);

  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine() override;

  // Starts a one-shot, placed at its offset for headphones and at its pan without them. A group
  // that does not exist plays nothing; a 33rd one-shot is dropped.
  void play(const OneShotRequest& sound) override;
  // Every continuous sound wanted this frame; sounds not named again fade out and stop, an empty
  // list stops them all. New ones fade in.
  void set_continuous(const std::vector<LoopRequest>& requests) override;
  void set_master_volume(float master) override;

  // The same, with each request's offset from the listener (the list is empty or as long as the
  // requests; an absent offset leaves that loop to its pan). The offsets are heard with headphones
  // on; a loop keeps its last offset until the next call.
  void set_continuous(const std::vector<LoopRequest>& requests,
                      std::span<const std::optional<SoundOffset>> offsets);
  // Placed sounds are rendered for headphones from the next buffer on; off, the output is the
  // panned mix alone.
  void set_headphones(Headphones mode) override;

  // Set once when the engine starts; a missing or damaged sounds.dat goes before the device,
  // since without it nothing would be heard on any device.
  SoundSilence silence() const;

  uint32_t rate() const { return rate_; }
  bool has_stream() const { return output_ != nullptr; }
  const GroupTable& groups() const { return groups_; }
  // A copy of the voice list as it stands, for tests and the simulator. Stopped loops still
  // fading out are in it, without their keys.
  std::vector<Voice> voices() const;

 private:
  // The window thread's own record of the continuous voices, in the order they stand in the
  // shared list. Only this thread adds or removes them (the callback never does), so the list's
  // keyed voices always match these one for one, and a frame's changes can be worked out before
  // the lock is taken.
  struct ContinuousSource {
    std::string key;
    std::string_view group;
    bool has_renderer = false;
  };
  struct SourceChange {
    bool keep = false;
    float target_pan = 0.0f;
    float target_volume = 0.0f;
    std::optional<SoundOffset> offset;
    BinauralHandle binaural;  // made here for a loop placed for the first time
  };
  struct KeyRequests {
    size_t first = 0;  // index of the first request with this key
    size_t last = 0;   // and of the last, whose pan and volume win
    bool has_voice = false;
  };

  Voice make_voice(const SharedVariant& variant, std::string_view group, float pan, float volume,
                   float pitch) const;
  void add_one_shot(Voice voice, float delay_seconds);
  // Under the lock: moves the finished voices that own a renderer (one-shots played out, loops
  // faded out) out of the list, to be freed after it.
  void take_finished_voices(std::vector<Voice>& voices);
  void start_output(std::unique_ptr<AudioOutput> output);

  // Where the request at an index is placed, if it is.
  using OffsetOf = std::function<std::optional<SoundOffset>(size_t request)>;
  // The steps of set_continuous: all but edit_voice_list work on the window thread's own record.
  void index_requests(const std::vector<LoopRequest>& requests);
  void plan_kept_sources(const std::vector<LoopRequest>& requests, const OffsetOf& offset_of);
  void plan_new_voices(const std::vector<LoopRequest>& requests, const OffsetOf& offset_of);
  void edit_voice_list();
  void update_sources();
  // Under the lock, for each keyed voice in list order: moves a kept loop's targets, or lets a
  // stopped one fade out. False when it leaves the list at once, never having been heard.
  bool edit_loop(Voice& voice, size_t source);

  // Declared first, destroyed last: the voices point at the group names.
  GroupTable groups_;
  std::shared_ptr<MixerShared> mixer_;
  uint64_t rng_ = CHOOSER_SEED;
  SoundSilence sounds_file_ = SoundSilence::None;  // what reading sounds.dat found
  uint32_t rate_ = RATE_WITHOUT_STREAM;

  std::vector<ContinuousSource> sources_;
  // Scratch of set_continuous, kept to reuse their memory from frame to frame.
  std::unordered_map<std::string_view, KeyRequests> requests_by_key_;
  std::vector<SourceChange> changes_;
  std::vector<Voice> new_voices_;
  std::vector<Voice> removed_voices_;
  std::vector<std::string> released_keys_;
  std::vector<ContinuousSource> new_sources_;
  std::vector<Voice> finished_voices_;

  // Declared last, destroyed first: the stream stops before anything it reads goes away.
  std::unique_ptr<AudioOutput> output_;
};

}  // namespace tinbrawl
