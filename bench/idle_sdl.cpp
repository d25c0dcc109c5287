// The least an SDL2 program with a window and a sound stream can cost at rest: one window, the
// default output device opened with the game's 512-frame buffer, a callback that writes silence,
// and a main thread that sleeps in SDL_WaitEvent until the window is closed. bench/idle_cpu.sh
// sets the idle game against it.

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void SDLCALL silence(void*, Uint8* stream, int length) {
  std::memset(stream, 0, static_cast<size_t>(length));
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Idle SDL", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_SHOWN);
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.channels = 2;
  wanted.format = AUDIO_F32SYS;
  wanted.samples = 512;
  wanted.callback = &silence;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (!window || device == 0) {
    std::fprintf(stderr, "no window or no sound: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      break;
  }
  SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
