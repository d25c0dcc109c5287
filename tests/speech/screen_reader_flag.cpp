// What a screen reader does to the system as it starts and closes, for the tests: sets or clears
// the screen-reader flag ("on", "off"), as stored and announced to every program. "ask" sends the
// game's window UI Automation's WM_GETOBJECT and prints the answer.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_reader_flag on|off|ask\n");
    return 2;
  }
  if (std::strcmp(argv[1], "ask") == 0) {
    const HWND window = ::FindWindowW(L"TinbrawlWindow", nullptr);
    if (window == nullptr) {
      std::fprintf(stderr, "no game window\n");
      return 1;
    }
    DWORD_PTR answer = 0;
    constexpr long ROOT_OBJECT_ID = -25;
    if (::SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(ROOT_OBJECT_ID),
                              SMTO_ABORTIFHUNG, 5000, &answer) == 0) {
      std::fprintf(stderr, "the window did not answer\n");
      return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(answer));
    return 0;
  }
  const bool on = std::strcmp(argv[1], "on") == 0;
  if (!on && std::strcmp(argv[1], "off") != 0)
    return 2;
  return ::SystemParametersInfoW(SPI_SETSCREENREADER, on ? TRUE : FALSE, nullptr,
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)
             ? 0
             : 1;
}
