/*
 * Binds the end-to-end player to SDL2 for output and device description.
 */
#include <SDL.h>

#include "sound/output_sdl.h"
#include "sound_e2e_output.h"

namespace tinbrawl {

std::unique_ptr<AudioOutput> make_platform_output() {
  return make_sdl_output();
}

std::string describe_default_device() {
  // Null until SDL's audio subsystem is initialised.
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("SDL audio driver ") + (driver ? driver : "(none)");
}

}  // namespace tinbrawl
