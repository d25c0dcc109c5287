#include "sound/sound_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "sound/group_table.h"
#include "sound/sounds_file.h"

namespace tinbrawl {
namespace {

// Room for every one-shot and a busy room's loops, so that the list rarely grows.
constexpr size_t VOICE_CAPACITY = 256;
constexpr float MIN_PITCH = 0.1f;

float clamp_pan(float pan) {
  return std::clamp(pan, -1.0f, 1.0f);
}

}  // namespace

SoundEngine::SoundEngine(const std::filesystem::path& game_folder, float master_volume,
                         std::unique_ptr<AudioOutput> output)
    : SoundEngine(load_group_table(game_folder), master_volume, std::move(output)) {
  if (!groups_.empty())
    return;
  std::error_code error;
  const bool there = std::filesystem::exists(game_folder / SOUNDS_FILE_NAME, error);
  sounds_file_ = there || error ? SoundSilence::DamagedSoundsFile : SoundSilence::NoSoundsFile;
}

SoundSilence SoundEngine::silence() const {
  if (sounds_file_ != SoundSilence::None)
    return sounds_file_;
  return output_ ? SoundSilence::None : SoundSilence::NoDevice;
}

SoundEngine::SoundEngine(GroupTable groups, float master_volume,
                         std::unique_ptr<AudioOutput> output)
    : groups_(std::move(groups)), mixer_(std::make_shared<MixerShared>()) {
  mixer_->voices.reserve(VOICE_CAPACITY);
  finished_voices_.reserve(MAX_ONE_SHOTS);
  mixer_->master.store(master_volume);
  start_output(std::move(output));
}

SoundEngine::~SoundEngine() {
  output_.reset();  // stop the callback before the voices and the table go
}

void SoundEngine::start_output(std::unique_ptr<AudioOutput> output) {
  if (!output)
    return;
  const std::optional<OutputConfig> config = output->open_default_device();
  if (!config || config->sample_rate == 0 || config->channels == 0)
    return;
  if (config->format != SampleFormat::Float32 && config->format != SampleFormat::Int16)
    return;
  if (!output->start(
          std::make_unique<MixerCallback>(mixer_, config->channels, config->sample_rate)))
    return;
  output_ = std::move(output);
  rate_ = config->sample_rate;
}

Voice SoundEngine::make_voice(const SharedVariant& variant, std::string_view group, float pan,
                              float volume, float pitch) const {
  Voice voice;
  voice.group = group;
  voice.variant = variant;
  // Written so that a NaN pitch also becomes the slowest speed.
  const float speed = pitch >= MIN_PITCH ? pitch : MIN_PITCH;
  voice.step = static_cast<double>(speed) *
               (static_cast<double>(variant->sample_rate) / static_cast<double>(rate_));
  voice.volume = voice.target_volume = volume;
  voice.pan = voice.target_pan = clamp_pan(pan);
  return voice;
}

void SoundEngine::play(const OneShotRequest& sound) {
  const auto found = groups_.find(sound.group);
  if (found == groups_.end())
    return;

  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  const std::vector<SharedVariant>& variants = found->second;
  Voice voice = make_voice(variants[rng_ % variants.size()], found->first, sound.pan, sound.volume,
                           sound.pitch);
  if (sound.offset) {
    voice.offset = *sound.offset;
    voice.binaural = BinauralHandle(rate_);
  }
  add_one_shot(std::move(voice), sound.delay_seconds);
}

void SoundEngine::add_one_shot(Voice voice, float delay_seconds) {
  if (delay_seconds > 0.0f) {
    voice.position =
        -(static_cast<double>(rate_) * static_cast<double>(delay_seconds) * voice.step);
  }
  {
    const std::lock_guard<std::mutex> guard(mixer_->lock);
    std::vector<Voice>& voices = mixer_->voices;
    take_finished_voices(voices);
    const auto one_shots = static_cast<size_t>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loops(); }));
    if (one_shots < MAX_ONE_SHOTS)
      voices.push_back(std::move(voice));
  }
  finished_voices_.clear();  // renderers are freed here, outside the lock
}

void SoundEngine::take_finished_voices(std::vector<Voice>& voices) {
  size_t kept = 0;
  for (size_t i = 0; i < voices.size(); ++i) {
    if (voices[i].finished() && voices[i].binaural) {
      finished_voices_.push_back(std::move(voices[i]));
      continue;
    }
    if (kept != i)
      voices[kept] = std::move(voices[i]);
    ++kept;
  }
  voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
}

void SoundEngine::set_continuous(const std::vector<LoopRequest>& requests) {
  set_continuous(requests, {});
}

void SoundEngine::set_continuous(const std::vector<LoopRequest>& requests,
                                 std::span<const std::optional<SoundOffset>> offsets) {
  const OffsetOf offset_of = [offsets, &requests](size_t request) {
    return request < offsets.size() ? offsets[request] : requests[request].offset;
  };
  // Everything that compares texts happens before the lock, so that the callback finds the lock
  // free as often as possible.
  index_requests(requests);
  plan_kept_sources(requests, offset_of);
  plan_new_voices(requests, offset_of);
  edit_voice_list();
  update_sources();
}

void SoundEngine::index_requests(const std::vector<LoopRequest>& requests) {
  requests_by_key_.clear();
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto [entry, inserted] =
        requests_by_key_.try_emplace(requests[i].key, KeyRequests{i, i, false});
    if (!inserted)
      entry->second.last = i;
  }
}

// A source stays when some request names both its key and its group; the last request with its
// key gives the targets and the place. A loop placed for the first time gets its renderer here.
void SoundEngine::plan_kept_sources(const std::vector<LoopRequest>& requests,
                                    const OffsetOf& offset_of) {
  changes_.clear();
  for (ContinuousSource& source : sources_) {
    SourceChange change;
    const auto entry = requests_by_key_.find(source.key);
    if (entry != requests_by_key_.end()) {
      for (size_t i = entry->second.first; i <= entry->second.last && !change.keep; ++i) {
        change.keep = requests[i].key == source.key && requests[i].group == source.group;
      }
    }
    if (change.keep) {
      entry->second.has_voice = true;
      const LoopRequest& last = requests[entry->second.last];
      change.target_pan = clamp_pan(last.pan);
      change.target_volume = last.volume;
      change.offset = offset_of(entry->second.last);
      if (change.offset && !source.has_renderer) {
        change.binaural = BinauralHandle(rate_);
        source.has_renderer = true;
      }
    }
    changes_.push_back(std::move(change));
  }
}

// A key without a voice starts one from its group's first variant, fading in; every later request
// with that key only moves the targets, so the last one's pan, volume and place win.
void SoundEngine::plan_new_voices(const std::vector<LoopRequest>& requests,
                                  const OffsetOf& offset_of) {
  new_voices_.clear();
  new_sources_.clear();
  const auto fade_length =
      static_cast<uint32_t>(std::max(1.0, std::round(FADE_SECONDS * static_cast<double>(rate_))));
  for (const LoopRequest& request : requests) {
    KeyRequests& entry = requests_by_key_.find(request.key)->second;
    if (entry.has_voice)
      continue;
    const auto group = groups_.find(request.group);
    if (group == groups_.end())
      continue;
    Voice voice =
        make_voice(group->second.front(), group->first, request.pan, request.volume, request.pitch);
    voice.key = request.key;
    const LoopRequest& last = requests[entry.last];
    voice.target_pan = clamp_pan(last.pan);
    voice.target_volume = last.volume;
    voice.offset = offset_of(entry.last);
    const bool placed = voice.offset.has_value();
    if (placed)
      voice.binaural = BinauralHandle(rate_);
    voice.fade = Fade::In;
    voice.fade_level = 0;
    voice.fade_length = fade_length;
    new_voices_.push_back(std::move(voice));
    new_sources_.push_back(ContinuousSource{request.key, group->first, placed});
    entry.has_voice = true;
  }
}

// A stopped loop fades out for no longer than it was heard, and the callback advances every
// voice alike, so the fading ones stay few even when the callback runs rarely: nothing here needs
// to bound them.
void SoundEngine::edit_voice_list() {
  const auto stopping = static_cast<size_t>(std::count_if(
      changes_.begin(), changes_.end(), [](const SourceChange& c) { return !c.keep; }));
  // Room for everything that may leave the list, so that nothing is allocated under the lock.
  removed_voices_.clear();
  removed_voices_.reserve(stopping);
  released_keys_.clear();
  released_keys_.reserve(stopping);
  {
    const std::lock_guard<std::mutex> guard(mixer_->lock);
    std::vector<Voice>& voices = mixer_->voices;
    size_t source = 0;
    size_t kept = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
      Voice& voice = voices[i];
      if (voice.key && !edit_loop(voice, source++)) {
        removed_voices_.push_back(std::move(voice));
        continue;
      }
      // Done voices with a renderer are freed by this thread, never by the callback.
      if (!voice.key && voice.finished() && voice.binaural) {
        finished_voices_.push_back(std::move(voice));
        continue;
      }
      if (kept != i)
        voices[kept] = std::move(voice);
      ++kept;
    }
    assert(source == changes_.size());
    voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
    for (Voice& voice : new_voices_) voices.push_back(std::move(voice));
  }
  // Their keys and renderers are freed here, outside the lock.
  removed_voices_.clear();
  released_keys_.clear();
  finished_voices_.clear();
}

bool SoundEngine::edit_loop(Voice& voice, size_t source) {
  assert(source < changes_.size() && *voice.key == sources_[source].key);
  SourceChange& change = changes_[source];
  if (change.keep) {
    voice.target_pan = change.target_pan;
    voice.target_volume = change.target_volume;
    if (change.binaural)
      voice.binaural = std::move(change.binaural);
    // A loop placed again after a while without an offset starts its renderer afresh.
    if (change.offset && !voice.offset && voice.binaural)
      voice.binaural->reset();
    voice.offset = change.offset;
    return true;
  }
  // Nothing of it has been heard yet (nor will be, without a stream): it can go at once.
  if (voice.fade == Fade::In && voice.fade_level == 0)
    return false;
  // Keyless from now on, so that the callback may let it fade out, and the keyed voices still
  // match the sources one for one. A renderer keeps it in the list until this thread frees it.
  released_keys_.push_back(std::move(*voice.key));
  voice.key.reset();
  voice.fade = Fade::Out;
  return true;
}

void SoundEngine::update_sources() {
  size_t kept = 0;
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (!changes_[i].keep)
      continue;
    if (kept != i)
      sources_[kept] = std::move(sources_[i]);
    ++kept;
  }
  sources_.resize(kept);
  for (ContinuousSource& source : new_sources_) sources_.push_back(std::move(source));
}

void SoundEngine::set_master_volume(float master) {
  mixer_->master.store(master, std::memory_order_relaxed);
}

void SoundEngine::set_headphones(Headphones mode) {
  mixer_->headphones.store(mode, std::memory_order_relaxed);
}

std::vector<Voice> SoundEngine::voices() const {
  const std::lock_guard<std::mutex> guard(mixer_->lock);
  return mixer_->voices;
}

}  // namespace tinbrawl
