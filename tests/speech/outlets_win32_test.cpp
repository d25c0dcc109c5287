// The Windows outlets over stand-in libraries built beside this test (fake_nvda_client.cpp,
// fake_prism.cpp, fake_jaws.cpp, fake_uia_core.cpp): each test copies them into a game folder of
// its own and reads the calls they logged there.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recording_outlets.h"
#include "saves/temp_folder.h"
#include "speech/outlet_jaws.h"
#include "speech/outlet_nvda.h"
#include "speech/outlet_prism.h"
#include "speech/outlet_sapi.h"
#include "speech/outlet_uia.h"
#include "speech/outlets_win32.h"
#include "speech/speech.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

fs::path test_folder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

std::string fake(const char* name) {
  return read_bytes(test_folder() / name);
}

// Splits at newlines without keeping them. A log ending in a newline gives no extra empty line, a
// last line without one is still returned, and empty text gives an empty list.
std::vector<std::string> log_lines(const fs::path& log) {
  std::vector<std::string> lines;
  std::string text = read_bytes(log);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Gives each test a fresh game folder, a hand-moved clock and COM on the test's thread. Outlets
// and COM objects are locals of the test bodies, so they are gone before TearDown closes COM.
class WindowsOutlets : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs; com_ is then still E_FAIL
    // and COM is left alone.
    ASSERT_FALSE(fake("fake_nvda_client.dll").empty()) << "the stand-in libraries are missing";
    com_ = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    // S_FALSE, meaning COM was already initialised on this thread, counts as success and needs its
    // own CoUninitialize too. A failed call must not be balanced by one.
    if (SUCCEEDED(com_))
      ::CoUninitialize();
  }

  void put(const char* fake_name, const char* as) { write_bytes(game / as, fake(fake_name)); }
  std::vector<std::string> nvda_calls() const { return log_lines(game / "nvda calls.txt"); }
  std::vector<std::string> prism_calls() const { return log_lines(game / "prism calls.txt"); }
  std::vector<std::string> jaws_calls() const { return log_lines(game / "jaws calls.txt"); }
  std::vector<std::string> uia_calls() const { return log_lines(game / "uia calls.txt"); }

  TempFolder game;
  FakeClock clock;

 private:
  HRESULT com_ = E_FAIL;
};

using Lines = std::vector<std::string>;

// The text has a two-byte character and a four-byte one, U+1F3AE, which in UTF-16 is the surrogate
// pair D83C DFAE. The log is compared as UTF-8, so an equal line shows that both survived the
// trip.
TEST_F(WindowsOutlets, NvdaEntryPointsAreBoundAndTextArrivesAsUtf16) {
  put("fake_nvda_client.dll", "nvdaControllerClient.dll");
  auto nvda = load_nvda_outlet(game / "nvdaControllerClient.dll");
  ASSERT_NE(nvda, nullptr);
  EXPECT_TRUE(nvda->test_if_running());
  nvda->cancel_speech();
  nvda->speak_text("Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6");
  nvda->braille_text("Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6");
  write_bytes(game / "nvda not running", "");
  EXPECT_FALSE(nvda->test_if_running());
  EXPECT_EQ(nvda_calls(),
            (Lines{"test running", "cancel", "speak Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6",
                   "braille Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6", "test not running"}));
}

TEST_F(WindowsOutlets, ThroughTheRouterNvdaSpeaksThenBraillesAndOnlyInterruptsCancel) {
  put("fake_nvda_client.dll", "nvdaControllerClient.dll");
  Speech speech(windows_speech_outlets(game.path(), SpeechFileCopies{}), clock);
  speech.say("Level 1.", Interrupt::No);
  speech.say("Room 1 of 2.", Interrupt::No);
  speech.say("Main menu.", Interrupt::Yes);
  speech.flush();
  EXPECT_EQ(nvda_calls(),
            (Lines{"test running", "speak Level 1.", "braille Level 1.", "test running",
                   "speak Room 1 of 2.", "braille Room 1 of 2.", "test running", "cancel",
                   "speak Main menu.", "braille Main menu."}));
}

// Braille is an optional entry point: without it the client still loads, and the router still
// counts the message as spoken by the screen reader.
TEST_F(WindowsOutlets, AnNvdaClientWithoutBrailleStillSpeaks) {
  put("fake_nvda_no_braille.dll", "nvdaControllerClient.dll");
  Speech speech(windows_speech_outlets(game.path(), SpeechFileCopies{}), clock);
  speech.say("Level 1.", Interrupt::Yes);
  speech.flush();
  EXPECT_EQ(speech.last_outlet(), SpeechBackend::ScreenReader);
  EXPECT_EQ(nvda_calls(), (Lines{"test running", "cancel", "speak Level 1."}));
}

TEST_F(WindowsOutlets, NvdaNeedsAllThreeEntryPointsAndTheFile) {
  put("fake_nvda_incomplete.dll", "nvdaControllerClient.dll");
  EXPECT_EQ(load_nvda_outlet(game / "nvdaControllerClient.dll"), nullptr);
  EXPECT_EQ(load_nvda_outlet(game / "missing.dll"), nullptr);
}

TEST_F(WindowsOutlets, PrismStartsWithANullConfigurationAndTheRouterFindsItsBackend) {
  put("fake_prism.dll", "prism.dll");
  Speech speech(windows_speech_outlets(game.path(), SpeechFileCopies{}), clock);
  EXPECT_EQ(prism_calls(), (Lines{"init"}));
  // The explicit length of 10 keeps the NUL and the mark after it: 8 bytes of text, the NUL and
  // one more. The NUL is dropped on the way, which leaves "Level 1.!" in the log.
  speech.say(std::string("Level 1.\0!", 10), Interrupt::Yes);
  speech.flush();
  EXPECT_EQ(speech.last_outlet(), SpeechBackend::Prism);
  ASSERT_TRUE(speech.prism_backend().has_value());
  EXPECT_EQ(speech.prism_backend()->name, "NVDA");
  EXPECT_EQ(
      prism_calls(),
      (Lines{"init", "create AC3D60E9BD84B53E", "create AE439D62DC7B1479",
             "features AE439D62DC7B1479", "free AE439D62DC7B1479", "create 8380F2A37B2C3EB6",
             "create 89CC19C5C4AC1A56", "features 89CC19C5C4AC1A56", "initialize 89CC19C5C4AC1A56",
             "speak 89CC19C5C4AC1A56 interrupt Level 1.!", "braille 89CC19C5C4AC1A56 Level 1.!"}));
  speech.say("Room 1 of 2.", Interrupt::No);
  speech.flush();
  EXPECT_EQ(prism_calls().back(), "braille 89CC19C5C4AC1A56 Room 1 of 2.");
  EXPECT_EQ(prism_calls().end()[-2], "speak 89CC19C5C4AC1A56 queued Room 1 of 2.");
}

// Both libraries log into the same file, so the single init line after the second load is still
// the first one's. Entry points are checked before Prism is initialised.
TEST_F(WindowsOutlets, PrismWithoutAContextOrAnEntryPointIsAbsent) {
  put("fake_prism_no_context.dll", "no context.dll");
  put("fake_prism_incomplete.dll", "incomplete.dll");
  EXPECT_EQ(load_prism_outlet(game / "no context.dll"), nullptr);
  EXPECT_EQ(prism_calls(), (Lines{"init"}));
  EXPECT_EQ(load_prism_outlet(game / "incomplete.dll"), nullptr);
  // Not even started: one entry point was missing.
  EXPECT_EQ(prism_calls(), (Lines{"init"}));
}

TEST_F(WindowsOutlets, TheProgramsCopiesAreWrittenBesideItAndThenLoaded) {
  const std::string nvda = fake("fake_nvda_client.dll");
  const std::string prism = fake("fake_prism.dll");
  // The fields come in pairs, a licence text and then the library: NVDA's first, Prism's second.
  const SpeechFileCopies copies = {"licence", nvda, "licences", prism};
  SpeechOutlets outlets = windows_speech_outlets(game.path(), copies);
  EXPECT_NE(outlets.screen_reader, nullptr);
  EXPECT_NE(outlets.multi_backend, nullptr);
  EXPECT_NE(outlets.system_voice, nullptr);
  EXPECT_EQ(read_bytes(game / "prism.dll"), prism);
  EXPECT_FALSE(fs::exists(game / "prism.dll.new"));
  EXPECT_FALSE(fs::exists(game / "nvdaControllerClient.dll.new"));
}

// The folder holds another one, so it is not empty and a plain delete of it fails too. With a copy
// of Prism at hand that could not be put in place, the outlet is left null.
TEST_F(WindowsOutlets, APrismThatIsNotTheProgramsOwnAndCannotBeReplacedIsNotLoaded) {
  // A folder stands in for a prism.dll that cannot be replaced; the NVDA client beside it is
  // someone else's too, but is loaded all the same.
  fs::create_directories(game / "prism.dll" / "inside");
  put("fake_nvda_client.dll", "nvdaControllerClient.dll");
  const std::string prism = fake("fake_prism.dll");
  const SpeechFileCopies copies = {std::nullopt, std::nullopt, "licences", prism};
  SpeechOutlets outlets = windows_speech_outlets(game.path(), copies);
  EXPECT_EQ(outlets.multi_backend, nullptr);
  EXPECT_NE(outlets.screen_reader, nullptr);
  EXPECT_FALSE(fs::exists(game / "prism.dll.new"));
}

TEST_F(WindowsOutlets, WithoutAGameFolderOnlyTheVoiceIsThere) {
  SpeechOutlets outlets = windows_speech_outlets(std::nullopt, SpeechFileCopies{});
  EXPECT_EQ(outlets.screen_reader, nullptr);
  EXPECT_EQ(outlets.multi_backend, nullptr);
  EXPECT_NE(outlets.system_voice, nullptr);
}

// A stand-in COM server registered under a ProgID and class id of this process's own, so that
// tests running side by side in one Wine prefix never meet; removed again after. Wine's COM reads
// the machine's classes only, not the user's.
class RegisteredServer {
 public:
  // Writes two keys: the ProgID, which leads to the class id, and the class id, which leads to the
  // library's path. The random class id also feeds the ProgID, so two servers made in one process
  // differ as well.
  explicit RegisteredServer(const fs::path& server) {
    GUID id{};
    (void)::CoCreateGuid(&id);
    wchar_t text[64] = {};
    ::StringFromGUID2(id, text, 64);
    class_id_ = text;
    // For process 1234 and a class id starting {0A1B2C3D- this gives
    // Tinbrawl.TestServer.1234.0A1B2C3D; substr starts at 1 to skip the brace.
    prog_id_ = L"Tinbrawl.TestServer." + std::to_wstring(::GetCurrentProcessId()) + L"." +
               class_id_.substr(1, 8);
    set(prog_id_ + L"\\CLSID", nullptr, class_id_);
    // The Apartment model matches the apartment SetUp enters, so COM makes the object directly on
    // the test's thread and its calls need no marshalling.
    const std::wstring server_key = L"CLSID\\" + class_id_ + L"\\InprocServer32";
    set(server_key, nullptr, server.wstring());
    set(server_key, L"ThreadingModel", L"Apartment");
  }
  ~RegisteredServer() {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, prog_id_.c_str());
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + class_id_).c_str());
  }
  RegisteredServer(const RegisteredServer&) = delete;
  RegisteredServer& operator=(const RegisteredServer&) = delete;

  const std::wstring& prog_id() const { return prog_id_; }

 private:
  // A separate void function because ASSERT_EQ returns from where it stands, which a constructor
  // does not allow. The call creates missing keys, a null name sets the key's default value, and
  // the size is in bytes with the terminator: the 9 characters of "Apartment" give (9 + 1) * 2 =
  // 20.
  static void set(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  std::wstring class_id_;
  std::wstring prog_id_;
};

using SayResult = AutomationReader::SayResult;

// Calls go to the object without asking first whether JAWS runs: the last text still reaches
// SayString, and the outcome of that call is what turns into NotSpoken.
TEST_F(WindowsOutlets, JawsObjectSaysTextsFlushingOnlyForAnInterruptAndHearsThatJawsIsClosed) {
  put("fake_jaws.dll", "jaws.dll");
  const RegisteredServer server(game / "jaws.dll");
  std::unique_ptr<AutomationReaderOutlet> jaws = make_jaws_outlet(server.prog_id());
  std::unique_ptr<AutomationReader> object = jaws->create_object();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->say_string("Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6", Interrupt::No),
            SayResult::Spoken);
  EXPECT_EQ(object->say_string(std::string("Main\0 menu.", 11), Interrupt::Yes), SayResult::Spoken);
  write_bytes(game / "jaws not running", "");
  EXPECT_EQ(object->say_string("Nobody.", Interrupt::No), SayResult::NotSpoken);
  // Released before the log is read, or the release line would be missing.
  object.reset();
  EXPECT_EQ(jaws_calls(), (Lines{"create", "SayString queue Caf\xC3\xA9 \xF0\x9F\x8E\xAE, 1 of 6",
                                 "SayString flush Main menu.",
                                 "(not running) SayString queue Nobody.", "release"}));
}

// The second server does create an object, but it lacks a method the outlet needs. It is released
// at once and the caller gets null, as for an unknown ProgID.
TEST_F(WindowsOutlets, JawsIsAbsentUnregisteredOrWithoutStopSpeech) {
  EXPECT_EQ(make_jaws_outlet(L"Tinbrawl.NoSuchServer")->create_object(), nullptr);
  put("fake_jaws_no_stop.dll", "jaws.dll");
  const RegisteredServer server(game / "jaws.dll");
  EXPECT_EQ(make_jaws_outlet(server.prog_id())->create_object(), nullptr);
  EXPECT_EQ(jaws_calls(), (Lines{"create", "release"}));
}

// A window of the test's own for the provider to stand for.
class TestWindow {
 public:
  // A message-only window of a class Windows already has: nothing appears on screen and no window
  // class needs registering.
  TestWindow() {
    window_ = ::CreateWindowExW(0, L"STATIC", L"test", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  }
  ~TestWindow() { ::DestroyWindow(window_); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Follows one window from before attach to after detach. Outside that span notify returns false
// and makes no library call, so the log holds nothing for the first and last sentences.
TEST_F(WindowsOutlets, UiAutomationGetsTheProviderAndEachSentenceAsANotification) {
  put("fake_uia_core.dll", "UIAutomationCore.dll");
  UiaWindow uia((game / "UIAutomationCore.dll").c_str());
  ASSERT_TRUE(uia.can_notify());
  const TestWindow window;
  ASSERT_NE(window.get(), nullptr);
  EXPECT_FALSE(uia.notify("Before the window.", Interrupt::No));
  EXPECT_EQ(uia.answer_get_object(window.get(), 0, -25), std::nullopt) << "no window yet";
  uia.attach(window.get());
  // 0xFFFFFFE7 is -25 in 32 bits, but as a 64-bit LPARAM it is 4294967271, so the comparison has
  // to look at the low 32 bits.
  EXPECT_EQ(uia.answer_get_object(window.get(), 0, static_cast<LPARAM>(0xFFFFFFE7)),
            std::optional<LRESULT>(0x7E57))
      << "the object id as a 32-bit value, as it comes from another process";
  EXPECT_EQ(uia.answer_get_object(window.get(), 0, OBJID_CLIENT), std::nullopt);
  EXPECT_TRUE(uia.notify("Level 1.", Interrupt::No));
  // Seven bytes: five for the word, the NUL and the mark. An interrupt is raised as "most-recent"
  // where a queued sentence uses "all".
  EXPECT_TRUE(uia.notify(std::string("Caf\xC3\xA9\0!", 7), Interrupt::Yes));
  uia.detach();
  EXPECT_FALSE(uia.notify("After the window.", Interrupt::No));
  EXPECT_EQ(uia_calls(),
            (Lines{"UiaHostProviderFromHwnd", "UiaReturnRawElementProvider root Tinbrawl",
                   "UiaRaiseNotificationEvent Tinbrawl other all [Tinbrawl speech] Level 1.",
                   "UiaRaiseNotificationEvent Tinbrawl other most-recent [Tinbrawl speech] "
                   "Caf\xC3\xA9!",
                   "UiaReturnRawElementProvider release", "UiaDisconnectProvider"}));
}

TEST_F(WindowsOutlets, UiAutomationSpeaksOnlyWhileTheSystemSaysAScreenReaderRuns) {
  put("fake_uia_core.dll", "UIAutomationCore.dll");
  UiaWindow uia((game / "UIAutomationCore.dll").c_str());
  const TestWindow window;
  uia.attach(window.get());
  BOOL before = FALSE;
  ::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &before, 0);
  Speech speech(windows_speech_outlets(game.path(), SpeechFileCopies{}, &uia), clock);
  for (const BOOL running : {TRUE, FALSE}) {
    // This process's flag only, never the stored one that other programs read.
    ::SystemParametersInfoW(SPI_SETSCREENREADER, running, nullptr, 0);
    speech.say(running ? "heard" : "by voice", Interrupt::No);
    speech.flush();
    EXPECT_EQ(speech.last_outlet(),
              running ? SpeechBackend::Notifications : SpeechBackend::SystemVoice);
  }
  ::SystemParametersInfoW(SPI_SETSCREENREADER, before, nullptr, 0);
  uia.detach();
  EXPECT_EQ(uia_calls(),
            (Lines{"UiaRaiseNotificationEvent Tinbrawl other all [Tinbrawl speech] heard",
                   "UiaReturnRawElementProvider release", "UiaDisconnectProvider"}))
      << "nothing raised while the flag was clear";
}

// Wine 8 and Windows before 10 version 1709 have UI Automation without the notification call:
// the system's own library is used as it is, and the outlet is there exactly when the call is.
TEST_F(WindowsOutlets, TheSystemsUiAutomationGivesAnOutletExactlyWhenItHasTheCall) {
  UiaWindow uia;
  // GetModuleHandleW finds a library that is already loaded and does not load it, so uia must have
  // been made first.
  const HMODULE system = ::GetModuleHandleW(L"UIAutomationCore.dll");
  ASSERT_NE(system, nullptr) << "the system's library was not loaded";
  const bool has_call = ::GetProcAddress(system, "UiaRaiseNotificationEvent") != nullptr;
  EXPECT_EQ(uia.can_notify(), has_call);
  EXPECT_EQ(make_uia_outlet(uia) != nullptr, has_call);
  SpeechOutlets outlets = windows_speech_outlets(std::nullopt, SpeechFileCopies{}, &uia);
  EXPECT_NE(outlets.automation_reader, nullptr) << "JAWS is looked for wherever the game is";
  EXPECT_EQ(outlets.notifications != nullptr, has_call);
}

// 1 is asynchronous, 2 purges what is still waiting or being spoken, and 16 says the text is not
// XML: 1 + 16 = 0x11, and adding 2 gives 0x13. Silence has no text to protect from parsing, so 1 +
// 2 = 3.
TEST(SapiFlags, AsynchronousNeverXmlAndPurgingWhenAsked) {
  EXPECT_EQ(sapi_flags(SapiCall::Queued), 0x11u);
  EXPECT_EQ(sapi_flags(SapiCall::Interrupting), 0x13u);
  EXPECT_EQ(sapi_flags(SapiCall::Silence), 3u);
}

// Wine may or may not have a working SAPI voice; either way the router ends at the voice and
// nothing fails.
TEST_F(WindowsOutlets, TheRouterFallsThroughToTheWindowsVoiceWhateverSapiCanDo) {
  Speech speech(windows_speech_outlets(game.path(), SpeechFileCopies{}), clock);
  speech.say("<b>not markup</b>", Interrupt::No);
  speech.say("Main menu.", Interrupt::Yes);
  speech.flush();
  // This records whose turn it was, so it holds even when no voice could be made.
  EXPECT_EQ(speech.last_outlet(), SpeechBackend::SystemVoice);
  EXPECT_TRUE(speech.last_outlet_was_system_voice());
  EXPECT_EQ(speech.pending_count(), 0u);
  std::unique_ptr<SystemVoice> voice = SapiOutlet().create_voice();
  if (voice) {
    voice->speak("hello", false);
    voice->silence();
  }
}

}  // namespace
}  // namespace tinbrawl
