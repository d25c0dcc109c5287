/*
 * Checks how Speech hands queued messages to its outlets, by comparing the exact calls they log.
 * say queues a text unless it is blank; flush reads the clock once per message and offers the text
 * in order to the screen reader, a Prism backend, the JAWS object, notifications and last the
 * voice. A hand-moved clock tests the waits: one second between feature tests of a held backend,
 * three seconds after a failed search or between JAWS creations. Other tests cover what is freed,
 * kept or silenced when the speaking outlet changes.
 */
#include "speech/speech.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "speech/recording_outlets.h"

namespace tinbrawl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The backend ids the router must ask for, in order.
constexpr std::uint64_t JAWS = 0xAC3D60E9BD84B53E;
constexpr std::uint64_t ZOOMTEXT = 0xAE439D62DC7B1479;
constexpr std::uint64_t SYSTEM_ACCESS = 0x8380F2A37B2C3EB6;
constexpr std::uint64_t NVDA = 0x89CC19C5C4AC1A56;
constexpr std::uint64_t ZDSR = 0x3D93C56C9E7F2A2E;
constexpr std::uint64_t PC_TALKER = 0x344B951962E3B835;
constexpr std::uint64_t BOY_PC_READER = 0x285ABA1C16F3300F;
constexpr std::uint64_t SENSE_READER = 0xED4760890B55C2F2;
constexpr std::uint64_t WINDOW_EYES = 0x9120D89908785C13;

constexpr std::uint64_t BOTH_FEATURES = BACKEND_FEATURE_AVAILABLE | BACKEND_FEATURE_SPEAK;

// The nine create calls of one search that finds nothing.
CallLog empty_search() {
  // No id here has a script, so the recording outlet logs its hex form and returns null; there is
  // nothing to test or free.
  CallLog calls;
  for (const char* id : {"0xAC3D60E9BD84B53E", "0xAE439D62DC7B1479", "0x8380F2A37B2C3EB6",
                         "0x89CC19C5C4AC1A56", "0x3D93C56C9E7F2A2E", "0x344B951962E3B835",
                         "0x285ABA1C16F3300F", "0xED4760890B55C2F2", "0x9120D89908785C13"}) {
    calls.push_back(std::string("prism.create ") + id);
  }
  return calls;
}

CallLog joined(CallLog first, const CallLog& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

class SpeechRouter : public ::testing::Test {
 protected:
  Speech& router(OutletsPresent present = {}) {
    // The new router is built before the old one is destroyed, so on a second call the old
    // router's release lines land in the log before anything the new one speaks.
    speech_ = std::make_unique<Speech>(rig_.outlets(present), rig_.clock);
    return *speech_;
  }

  // Speaks one message at the given time and returns the outlet calls it made.
  CallLog speak_at(double now, std::string_view text, bool interrupt = false) {
    // Set before say and flush, so the router's timers see this time. take_log empties the log at
    // the end, which is why the next call returns its own lines alone.
    rig_.clock.now = now;
    speech_->say(text, interrupt ? Interrupt::Yes : Interrupt::No);
    speech_->flush();
    return rig_.take_log();
  }

  // Declared before speech_ and so destroyed after it: the router's last calls on its way out
  // still write into a living log.
  OutletRig rig_;
  std::unique_ptr<Speech> speech_;
};

TEST(SpeechBackendTable, AsksForTheScreenReadersInOrder) {
  const std::uint64_t expected[] = {JAWS,      ZOOMTEXT,      SYSTEM_ACCESS, NVDA,       ZDSR,
                                    PC_TALKER, BOY_PC_READER, SENSE_READER,  WINDOW_EYES};
  ASSERT_EQ(PRISM_BACKENDS.size(), std::size(expected));
  for (std::size_t i = 0; i < PRISM_BACKENDS.size(); ++i) {
    EXPECT_EQ(PRISM_BACKENDS[i].id, expected[i]) << PRISM_BACKENDS[i].screen_reader;
  }
}

TEST_F(SpeechRouter, BlankTextsAreNotQueued) {
  Speech& speech = router();
  // White space covers the Unicode kinds as well as ASCII, alone and mixed. An interrupting blank
  // is dropped too, so it cuts nothing off.
  for (const std::string_view blank :
       {"", " ", "\t\n\v\f\r", "\u00A0", "\u0085", "\u1680", "\u2000\u200A", "\u2028\u2029",
        "\u202F", "\u205F", "\u3000", " \u3000\t"}) {
    speech.say(blank, Interrupt::Yes);
    EXPECT_EQ(speech.pending_count(), 0u) << "queued \"" << blank << "\"";
  }
  // Look-alikes that are not white space, NUL and broken UTF-8 are all something to say.
  int queued = 0;
  // The string_view with a length keeps the NUL, which would otherwise be an empty text. C0 A0 is
  // an overlong form of a plain space and must not be decoded as one; A0 alone and E2 80 are
  // pieces of sequences.
  for (const std::string_view something : std::initializer_list<std::string_view>{
           "a", " a ", "\u200B", "\uFEFF", "\u180E", std::string_view("\0", 1), "\xC0\xA0", "\xA0",
           "\xE2\x80"}) {
    speech.say(something, Interrupt::No);
    EXPECT_EQ(speech.pending_count(), static_cast<std::size_t>(++queued)) << something;
  }
}

// A usable backend is scripted, so a search started without a message would show up in the log.
TEST_F(SpeechRouter, FlushWithNothingQueuedTouchesNoOutletAndReadsNoClock) {
  rig_.backends[JAWS] = {.label = "jaws"};
  Speech& speech = router();
  speech.flush();
  speech.say("  ", Interrupt::Yes);
  speech.flush();
  EXPECT_THAT(rig_.log, IsEmpty());
  EXPECT_EQ(rig_.clock.reads, 0);
  EXPECT_EQ(speech.last_outlet(), std::nullopt);
}

// The reader is asked again for each message, and the cancel comes just before the text that
// interrupts. The spaces around third are kept, hence the double space in its log line.
TEST_F(SpeechRouter, MessagesKeepTheirOrderAndOnlyInterruptsCancel) {
  rig_.reader_running = true;
  Speech& speech = router();
  speech.say("first", Interrupt::No);
  speech.say("second", Interrupt::Yes);
  speech.say(" third ", Interrupt::No);
  EXPECT_THAT(rig_.log, IsEmpty()) << "say speaks nothing by itself";
  speech.flush();
  EXPECT_THAT(rig_.take_log(),
              ElementsAre("reader.test", "reader.speak first", "reader.test", "reader.cancel",
                          "reader.speak second", "reader.test", "reader.speak  third "));
  EXPECT_EQ(speech.pending_count(), 0u);
  speech.flush();
  EXPECT_THAT(rig_.log, IsEmpty()) << "each message is spoken once";
  EXPECT_EQ(rig_.clock.reads, 3) << "one clock reading per message";
}

TEST_F(SpeechRouter, AScreenReaderWithBrailleShowsEachMessageAfterSpeakingIt) {
  rig_.reader_running = true;
  Speech& speech = router({.prism = false, .reader_braille = true});
  speech.say("first", Interrupt::No);
  speech.say("second", Interrupt::Yes);
  speech.flush();
  EXPECT_THAT(rig_.take_log(), ElementsAre("reader.test", "reader.speak first",
                                           "reader.braille first", "reader.test", "reader.cancel",
                                           "reader.speak second", "reader.braille second"));
  rig_.reader_running = false;
  EXPECT_THAT(speak_at(1.0, "by voice"),
              ElementsAre("reader.test", "voice.create", "voice.speak by voice"))
      << "braille follows the outlet that speaks";
}

// Braille goes to the backend that has just spoken, with the same text. The 9 bytes include a NUL
// inside "Level 1.", which reaches neither call.
TEST_F(SpeechRouter, PrismBraillesOnlyWhereTheBackendReportsItAndNeverForAFailedSpeak) {
  rig_.backends[JAWS] = {.label = "jaws", .features = BOTH_FEATURES | BACKEND_FEATURE_BRAILLE};
  router({.reader = false});
  EXPECT_THAT(
      speak_at(0.0, std::string("Level\0 1.", 9), true),
      ElementsAre("prism.create jaws", "prism.features jaws", "prism.initialize jaws",
                  "prism.name jaws", "prism.speak! jaws Level 1.", "prism.braille jaws Level 1."));
  // A display that fails changes nothing for the speech.
  rig_.backends[JAWS].braille_result = 9;
  EXPECT_THAT(speak_at(0.5, "again"),
              ElementsAre("prism.speak jaws again", "prism.braille jaws again"));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::Prism);
  // The feature test once a second also learns that braille went away.
  rig_.backends[JAWS].features = BOTH_FEATURES;
  EXPECT_THAT(speak_at(1.0, "no display"),
              ElementsAre("prism.features jaws", "prism.speak jaws no display"));
  // Braille is reported again at 2.0, but the speak call returns 1: no braille call follows, the
  // backend is freed and the voice takes the message.
  rig_.backends[JAWS].features = BOTH_FEATURES | BACKEND_FEATURE_BRAILLE;
  rig_.backends[JAWS].speak_result = 1;
  EXPECT_THAT(speak_at(2.0, "fails"),
              ElementsAre("prism.features jaws", "prism.speak jaws fails", "prism.free jaws",
                          "voice.create", "voice.speak fails"));
}

// Unlike the reader's own braille, this display shows a message whichever outlet spoke it. The
// blank text between the two was not queued and reaches neither speech nor display.
TEST_F(SpeechRouter, ABrailleDisplayOfItsOwnShowsEveryMessageAfterItIsSpoken) {
  rig_.reader_running = true;
  Speech& speech = router({.prism = false, .display = true});
  speech.say("Level 1.", Interrupt::No);
  speech.say("   ", Interrupt::No);
  speech.flush();
  rig_.reader_running = false;
  speech.say("Main menu.", Interrupt::Yes);
  speech.flush();
  EXPECT_THAT(rig_.take_log(), ElementsAre("reader.test", "reader.speak Level 1.",
                                           "display.show Level 1.", "reader.test", "voice.create",
                                           "voice.speak! Main menu.", "display.show Main menu."));
}

// The reader is tested before the held backend, which is neither freed nor feature-tested while
// the reader speaks, though five seconds have passed.
TEST_F(SpeechRouter, ScreenReaderTakesMessagesEvenWhilePrismBackendIsHeld) {
  rig_.backends[JAWS] = {.label = "jaws", .name = "JAWS"};
  router();
  EXPECT_THAT(speak_at(0.0, "hello"),
              ElementsAre("reader.test", "prism.create jaws", "prism.features jaws",
                          "prism.initialize jaws", "prism.name jaws", "prism.speak jaws hello"));
  rig_.reader_running = true;
  EXPECT_THAT(speak_at(5.0, "again", true),
              ElementsAre("reader.test", "reader.cancel", "reader.speak again"));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::ScreenReader);
  ASSERT_TRUE(speech_->prism_backend().has_value());
  EXPECT_EQ(speech_->prism_backend()->id, JAWS);
}

TEST_F(SpeechRouter, FollowsTheScreenReaderAsItClosesAndComesBack) {
  rig_.reader_running = true;
  router(OutletsPresent{.prism = false});
  EXPECT_THAT(speak_at(0.0, "one"), ElementsAre("reader.test", "reader.speak one"));
  EXPECT_FALSE(speech_->last_outlet_was_system_voice());

  rig_.reader_running = false;
  EXPECT_THAT(speak_at(0.02, "two"), ElementsAre("reader.test", "voice.create", "voice.speak two"));
  EXPECT_TRUE(speech_->last_outlet_was_system_voice());

  // Back again: the reader speaks, then the system voice is cut off so they never overlap.
  rig_.reader_running = true;
  EXPECT_THAT(speak_at(0.04, "three"),
              ElementsAre("reader.test", "reader.speak three", "voice.silence"));
  EXPECT_FALSE(speech_->last_outlet_was_system_voice());
  EXPECT_THAT(speak_at(0.06, "four"), ElementsAre("reader.test", "reader.speak four"))
      << "the voice is silenced only on the hand-over";
}

// The hand-over with two messages in one flush: silence comes once, after the first text the
// reader takes.
TEST_F(SpeechRouter, HandOverWithinOneFlushSilencesTheVoiceAfterTheReaderSpeaks) {
  router(OutletsPresent{.prism = false});
  speech_->say("by voice", Interrupt::No);
  speech_->flush();
  rig_.take_log();
  rig_.reader_running = true;
  speech_->say("by reader", Interrupt::No);
  speech_->say("by reader too", Interrupt::No);
  speech_->flush();
  EXPECT_THAT(rig_.take_log(), ElementsAre("reader.test", "reader.speak by reader", "voice.silence",
                                           "reader.test", "reader.speak by reader too"));
}

// The hand-over calls silence on a voice object; none was made here, so the log has no such line
// although the voice was last in turn.
TEST_F(SpeechRouter, NoSilenceWithoutAVoiceObject) {
  rig_.voice_creatable = false;
  router(OutletsPresent{.prism = false});
  EXPECT_THAT(speak_at(0.0, "lost"), ElementsAre("reader.test", "voice.create failed"));
  EXPECT_TRUE(speech_->last_outlet_was_system_voice()) << "the voice's turn, even unspoken";
  rig_.reader_running = true;
  EXPECT_THAT(speak_at(0.1, "found"), ElementsAre("reader.test", "reader.speak found"));
}

// A failed creation is retried for the very next message, 0.1 seconds later, where Prism and JAWS
// wait three seconds. Once made, the voice is kept: the fourth message has no create line.
TEST_F(SpeechRouter, VoiceIsMadeOnceAndRetriedAfterAFailure) {
  rig_.voice_creatable = false;
  router(OutletsPresent{.reader = false, .prism = false});
  EXPECT_THAT(speak_at(0.0, "one"), ElementsAre("voice.create failed"));
  EXPECT_THAT(speak_at(0.1, "two"), ElementsAre("voice.create failed"));
  rig_.voice_creatable = true;
  EXPECT_THAT(speak_at(0.2, "three", true), ElementsAre("voice.create", "voice.speak! three"));
  EXPECT_THAT(speak_at(0.3, "four"), ElementsAre("voice.speak four"));
}

// With no outlet in the table the message is dropped without a call. The voice still counts as
// last in turn, being the end of the chain.
TEST_F(SpeechRouter, WorksWithAnEmptyOutletTable) {
  router(OutletsPresent{.reader = false, .prism = false, .voice = false});
  EXPECT_THAT(speak_at(0.0, "nobody hears this"), IsEmpty());
  EXPECT_TRUE(speech_->last_outlet_was_system_voice());
}

TEST_F(SpeechRouter, TextsReachEachOutletWhole) {
  const std::string angle_brackets = "<speak>Tinbrawl & co</speak>";
  router(OutletsPresent{.prism = false});
  EXPECT_THAT(speak_at(0.0, angle_brackets),
              ElementsAre("reader.test", "voice.create", "voice.speak " + angle_brackets));
  rig_.reader_running = true;
  EXPECT_THAT(speak_at(0.1, "  spaced  "),
              ElementsAre("reader.test", "reader.speak   spaced  ", "voice.silence"));
}

// Each rejected candidate fails at a different step: JAWS lacks the availability bit, ZOOMTEXT the
// speak bit, SYSTEM_ACCESS returns an unaccepted initialise result, NVDA gives no handle. Those
// that were created are freed before the next is tried. ZDSR is accepted with
// BACKEND_ALREADY_INITIALIZED, and PC_TALKER is never asked because the search ends there.
TEST_F(SpeechRouter, SearchTakesTheFirstUsableBackendInOrder) {
  rig_.backends[JAWS] = {.label = "jaws", .features = BACKEND_FEATURE_SPEAK};
  rig_.backends[ZOOMTEXT] = {.label = "zoomtext", .features = BACKEND_FEATURE_AVAILABLE};
  rig_.backends[SYSTEM_ACCESS] = {.label = "sa", .initialize_result = 3};
  // NVDA cannot be created at all.
  rig_.backends[ZDSR] = {.label = "zdsr", .initialize_result = BACKEND_ALREADY_INITIALIZED};
  rig_.backends[PC_TALKER] = {.label = "pctalker"};
  router(OutletsPresent{.reader = false});
  EXPECT_THAT(
      speak_at(0.0, "hi"),
      ElementsAre("prism.create jaws", "prism.features jaws", "prism.free jaws",
                  "prism.create zoomtext", "prism.features zoomtext", "prism.free zoomtext",
                  "prism.create sa", "prism.features sa", "prism.initialize sa", "prism.free sa",
                  "prism.create 0x89CC19C5C4AC1A56", "prism.create zdsr", "prism.features zdsr",
                  "prism.initialize zdsr", "prism.name zdsr", "prism.speak zdsr hi"));
  ASSERT_TRUE(speech_->prism_backend().has_value());
  EXPECT_EQ(speech_->prism_backend()->id, ZDSR);
  EXPECT_EQ(speech_->prism_backend()->name, "") << "no name from the library";
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::Prism);
}

// The search fails at 10.0, so the next may run at 13.0. NVDA becomes available after 11.0, yet
// the message at 12.999 still goes to the voice.
TEST_F(SpeechRouter, FailedSearchWaitsThreeSeconds) {
  router(OutletsPresent{.reader = false});
  EXPECT_EQ(speak_at(10.0, "a"), joined(empty_search(), {"voice.create", "voice.speak a"}));
  EXPECT_THAT(speak_at(11.0, "b"), ElementsAre("voice.speak b"));
  rig_.backends[NVDA] = {.label = "nvda", .name = "NVDA"};
  EXPECT_THAT(speak_at(12.999, "c"), ElementsAre("voice.speak c"));
  // Found at the first message once 3 seconds have passed; the voice makes way for it.
  EXPECT_EQ(
      speak_at(13.0, "d"),
      (CallLog{"prism.create 0xAC3D60E9BD84B53E", "prism.create 0xAE439D62DC7B1479",
               "prism.create 0x8380F2A37B2C3EB6", "prism.create nvda", "prism.features nvda",
               "prism.initialize nvda", "prism.name nvda", "prism.speak nvda d", "voice.silence"}));
  ASSERT_TRUE(speech_->prism_backend().has_value());
  EXPECT_EQ(speech_->prism_backend()->name, "NVDA");
}

TEST_F(SpeechRouter, NoSearchWhileTheScreenReaderSpeaks) {
  rig_.reader_running = true;
  router();
  // Messages at 0, 4, 8, 12 and 16 seconds are far enough apart for a search each time, but the
  // reader takes them first.
  for (int i = 0; i < 5; ++i) speak_at(i * 4.0, "reader");
  rig_.reader_running = false;
  // The first message the reader declines starts the search at once: no earlier failed one holds
  // it back.
  EXPECT_EQ(speak_at(20.0, "now"),
            joined(joined({"reader.test"}, empty_search()), {"voice.create", "voice.speak now"}));
}

TEST_F(SpeechRouter, BackendInUseIsTestedAtMostOnceASecond) {
  rig_.backends[JAWS] = {.label = "jaws"};
  router(OutletsPresent{.reader = false});
  speak_at(0.0, "found");
  // Finding the backend at 0.0 counts as its first test. 1.0 is a full second later and tests
  // again; 1.999 is 0.999 after that and does not; 2.5 is 1.5 after 1.0 and does; 3.4 is 0.9 after
  // 2.5 and does not.
  const double times[] = {0.5, 0.999, 1.0, 1.2, 1.999, 2.5, 3.4};
  const bool tested[] = {false, false, true, false, false, true, false};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    const CallLog expected = tested[i] ? CallLog{"prism.features jaws", "prism.speak jaws x"}
                                       : CallLog{"prism.speak jaws x"};
    EXPECT_EQ(speak_at(times[i], "x"), expected) << "at " << times[i];
  }
}

// The message that uncovers the loss still gets spoken: after the free, a new search runs for it
// from the top of the list. It tries JAWS again, frees it again and goes on to NVDA, though just
// two seconds have passed since the first search.
TEST_F(SpeechRouter, BackendThatStopsReportingAvailableIsReplacedAtOnce) {
  rig_.backends[JAWS] = {.label = "jaws"};
  rig_.backends[NVDA] = {.label = "nvda"};
  router(OutletsPresent{.reader = false});
  speak_at(0.0, "jaws speaks");
  // Only the availability bit must stay; losing the other one changes nothing.
  rig_.backends[JAWS].features = BACKEND_FEATURE_AVAILABLE;
  EXPECT_THAT(speak_at(1.0, "still"), ElementsAre("prism.features jaws", "prism.speak jaws still"));
  rig_.backends[JAWS].features = BACKEND_FEATURE_SPEAK;
  EXPECT_THAT(
      speak_at(2.0, "moved"),
      ElementsAre("prism.features jaws", "prism.free jaws", "prism.create jaws",
                  "prism.features jaws", "prism.free jaws", "prism.create 0xAE439D62DC7B1479",
                  "prism.create 0x8380F2A37B2C3EB6", "prism.create nvda", "prism.features nvda",
                  "prism.initialize nvda", "prism.name nvda", "prism.speak nvda moved"));
  EXPECT_EQ(speech_->prism_backend()->id, NVDA);
}

TEST_F(SpeechRouter, LostBackendWithNoReplacementFallsToTheVoice) {
  rig_.backends[JAWS] = {.label = "jaws"};
  router(OutletsPresent{.reader = false});
  speak_at(0.0, "jaws speaks");
  rig_.backends[JAWS].features = 0;
  const CallLog search = empty_search();
  // Without its first entry, because JAWS has a script here and its lines, with label, features
  // and free, are written out below.
  const CallLog rest_of_search(search.begin() + 1, search.end());
  EXPECT_EQ(speak_at(1.5, "voice"),
            joined({"prism.features jaws", "prism.free jaws", "prism.create jaws",
                    "prism.features jaws", "prism.free jaws"},
                   joined(rest_of_search, {"voice.create", "voice.speak voice"})));
  EXPECT_FALSE(speech_->prism_backend().has_value());
  // The search at 1.5 failed, so the wait runs to 4.5.
  EXPECT_THAT(speak_at(4.49, "wait"), ElementsAre("voice.speak wait"));
}

// The message whose speak call fails goes on down the chain, still as an interrupt, and no new
// backend is searched for it. A failed speak does not start the three-second wait, so the next
// message, 0.1 seconds later, finds JAWS again.
TEST_F(SpeechRouter, FailedSpeakGoesToTheVoiceAndSearchesAgainAtOnce) {
  rig_.backends[JAWS] = {.label = "jaws", .speak_result = 0};
  router(OutletsPresent{.reader = false});
  speak_at(0.0, "first");
  rig_.backends[JAWS].speak_result = 2;
  EXPECT_THAT(speak_at(0.1, "second", true),
              ElementsAre("prism.speak! jaws second", "prism.free jaws", "voice.create",
                          "voice.speak! second"));
  EXPECT_FALSE(speech_->prism_backend().has_value());
  EXPECT_TRUE(speech_->last_outlet_was_system_voice());
  // Well within 3 seconds of the first search, the next message searches again.
  rig_.backends[JAWS].speak_result = 0;
  EXPECT_THAT(speak_at(0.2, "third"),
              ElementsAre("prism.create jaws", "prism.features jaws", "prism.initialize jaws",
                          "prism.name jaws", "prism.speak jaws third", "voice.silence"));
}

TEST_F(SpeechRouter, PrismGetsTheTextWithoutNulBytes) {
  rig_.backends[JAWS] = {.label = "jaws"};
  rig_.reader_running = false;
  router();
  // 12 bytes with three NULs: at the start, in the middle and at the end. All three are dropped.
  const std::string with_nuls("\0Get\0 ready\0", 12);
  const CallLog calls = speak_at(0.0, with_nuls, true);
  EXPECT_EQ(calls.back(), "prism.speak! jaws Get ready");
}

// The first message also runs a search, which uses the reading already taken for that message; a
// second reading would push the count past 3.
TEST_F(SpeechRouter, ClockIsReadOncePerMessage) {
  rig_.backends[JAWS] = {.label = "jaws"};
  router(OutletsPresent{.reader = false});
  speech_->say("a", Interrupt::No);
  speech_->say("b", Interrupt::No);
  speech_->say("c", Interrupt::No);
  speech_->flush();
  EXPECT_EQ(rig_.clock.reads, 3);
}

// The first text leaves a voice object behind and the second a held backend, so both are owned
// when the router goes. The queued third text is discarded, not spoken on the way out.
TEST_F(SpeechRouter, DroppingTheRouterFreesTheBackendAndReleasesTheVoice) {
  rig_.backends[JAWS] = {.label = "jaws"};
  router(OutletsPresent{.reader = false});
  rig_.backends[JAWS].speak_result = 1;
  speak_at(0.0, "voice");  // found, failed, freed; the voice speaks
  rig_.backends[JAWS].speak_result = 0;
  speak_at(0.1, "jaws");
  speech_->say("never spoken", Interrupt::No);
  speech_.reset();
  EXPECT_THAT(rig_.take_log(), ElementsAre("prism.free jaws", "voice.release"));
}

// The Windows outlets beside NVDA and Prism: JAWS's automation object, then the system's
// notifications, then the voice.
class WindowsOrder : public SpeechRouter {
 protected:
  // Reader, Prism and voice stay on by default, which makes this the full chain apart from the
  // separate braille display.
  static constexpr OutletsPresent ALL = {.jaws = true, .notifications = true};
  using SayResult = AutomationReader::SayResult;
};

// One outlet more is made to decline before each new message, so the five messages walk down the
// chain to the voice. The last one skips Prism, whose search failed 0.1 seconds before.
TEST_F(WindowsOrder, EachOutletTakesTheMessageOnlyWhenEveryEarlierOneDeclines) {
  rig_.reader_running = true;
  rig_.backends[JAWS] = {.label = "prism-jaws"};
  router(ALL);
  EXPECT_THAT(speak_at(0.0, "one"), ElementsAre("reader.test", "reader.speak one"));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::ScreenReader);
  rig_.reader_running = false;
  EXPECT_THAT(speak_at(0.1, "two"),
              ElementsAre("reader.test", "prism.create prism-jaws", "prism.features prism-jaws",
                          "prism.initialize prism-jaws", "prism.name prism-jaws",
                          "prism.speak prism-jaws two"));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::Prism);
  rig_.backends[JAWS].speak_result = 1;
  EXPECT_THAT(speak_at(0.2, "three"),
              ElementsAre("reader.test", "prism.speak prism-jaws three", "prism.free prism-jaws",
                          "jaws.create", "jaws.say three"));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::AutomationReader);
  EXPECT_FALSE(speech_->last_outlet_was_system_voice());
  // Cleared when the backend has already been freed, since the recording outlet looks up a held
  // backend's script again on later calls.
  rig_.backends.clear();
  rig_.jaws_answer = SayResult::NotSpoken;
  EXPECT_EQ(speak_at(0.3, "four"), joined(joined({"reader.test"}, empty_search()),
                                          {"jaws.say four", "uia.flag on", "uia.notify four"}));
  EXPECT_EQ(speech_->last_outlet(), SpeechBackend::Notifications);
  EXPECT_FALSE(speech_->last_outlet_was_system_voice()) << "a screen reader reads message boxes";
  rig_.screen_reader_flag = false;
  EXPECT_THAT(speak_at(0.4, "five"), ElementsAre("reader.test", "jaws.say five", "uia.flag off",
                                                 "voice.create", "voice.speak five"));
  EXPECT_TRUE(speech_->last_outlet_was_system_voice());
}

// Neither outlet gets a separate cancel call; the interrupt travels with the text. The second
// router replaces the first, whose jaws.release therefore stands between the two halves. JAWS
// creation then fails once and is not retried for the second message, as the clock stands still.
TEST_F(WindowsOrder, OnlyAnInterruptingMessageFlushesEitherOutlet) {
  router({.reader = false, .prism = false, .jaws = true, .notifications = true});
  speech_->say("queued", Interrupt::No);
  speech_->say("cuts in", Interrupt::Yes);
  speech_->flush();
  rig_.jaws_installed = false;
  router({.reader = false, .prism = false, .jaws = true, .notifications = true});
  speech_->say("queued", Interrupt::No);
  speech_->say("cuts in", Interrupt::Yes);
  speech_->flush();
  EXPECT_THAT(rig_.take_log(),
              ElementsAre("jaws.create", "jaws.say queued", "jaws.say! cuts in", "jaws.release",
                          "jaws.create failed", "uia.flag on", "uia.notify queued", "uia.flag on",
                          "uia.notify! cuts in"));
}

TEST_F(WindowsOrder, AJawsThatCannotBeMadeIsTriedAgainEveryThreeSeconds) {
  rig_.jaws_installed = false;
  router({.reader = false, .prism = false, .jaws = true});
  EXPECT_THAT(speak_at(10.0, "a"),
              ElementsAre("jaws.create failed", "voice.create", "voice.speak a"));
  rig_.jaws_installed = true;
  EXPECT_THAT(speak_at(12.999, "b"), ElementsAre("voice.speak b"));
  // Started while the game runs: found at the first message 3 seconds on; the voice makes way.
  EXPECT_THAT(speak_at(13.0, "c", true),
              ElementsAre("jaws.create", "jaws.say! c", "voice.silence"));
  EXPECT_THAT(speak_at(13.01, "d"), ElementsAre("jaws.say d")) << "the object is kept";
}

// NotSpoken means the object is still good: it is kept and asked again for each message, with no
// timer involved.
TEST_F(WindowsOrder, AClosedJawsHandsTheSameMessageOnAndTakesItBackWhenItRunsAgain) {
  router({.reader = false, .prism = false, .jaws = true});
  EXPECT_THAT(speak_at(0.0, "on"), ElementsAre("jaws.create", "jaws.say on"));
  rig_.jaws_answer = SayResult::NotSpoken;
  EXPECT_THAT(speak_at(0.1, "off"), ElementsAre("jaws.say off", "voice.create", "voice.speak off"));
  rig_.jaws_answer = SayResult::Spoken;
  EXPECT_THAT(speak_at(0.2, "back"), ElementsAre("jaws.say back", "voice.silence"))
      << "no new object and no wait: the same one answers again";
}

// Lost drops the object, and the wait counts from its last creation, not from the loss. Made at
// 0.0 and lost at 1.0, it is remade at 3.0; made at 3.0 and lost at 20.0, it is remade at 20.1.
TEST_F(WindowsOrder, ALostObjectIsReleasedAndRemadeNoMoreThanOnceEveryThreeSeconds) {
  router({.reader = false, .prism = false, .jaws = true});
  EXPECT_THAT(speak_at(0.0, "made"), ElementsAre("jaws.create", "jaws.say made"));
  rig_.jaws_answer = SayResult::Lost;
  EXPECT_THAT(speak_at(1.0, "lost"),
              ElementsAre("jaws.say lost", "jaws.release", "voice.create", "voice.speak lost"));
  rig_.jaws_answer = SayResult::Spoken;
  EXPECT_THAT(speak_at(2.999, "waits"), ElementsAre("voice.speak waits"));
  EXPECT_THAT(speak_at(3.0, "remade"),
              ElementsAre("jaws.create", "jaws.say remade", "voice.silence"));
  // Long after the last creation, a lost object is remade for the very next message.
  rig_.jaws_answer = SayResult::Lost;
  EXPECT_THAT(speak_at(20.0, "lost again"),
              ElementsAre("jaws.say lost again", "jaws.release", "voice.speak lost again"));
  rig_.jaws_answer = SayResult::Spoken;
  EXPECT_THAT(speak_at(20.1, "at once"),
              ElementsAre("jaws.create", "jaws.say at once", "voice.silence"));
}

// The flag is read again for each message and has no timer. A notification that fails hands its
// text to the voice, which is already made by then, with the interrupt kept.
TEST_F(WindowsOrder, NotificationsFollowTheScreenReaderFlagAndAFailedOneGoesToTheVoice) {
  rig_.screen_reader_flag = false;
  router({.reader = false, .prism = false, .notifications = true});
  EXPECT_THAT(speak_at(0.0, "a"), ElementsAre("uia.flag off", "voice.create", "voice.speak a"));
  rig_.screen_reader_flag = true;
  EXPECT_THAT(speak_at(0.02, "b"), ElementsAre("uia.flag on", "uia.notify b", "voice.silence"));
  rig_.notification_raised = false;
  EXPECT_THAT(speak_at(0.04, "c", true),
              ElementsAre("uia.flag on", "uia.notify! c (failed)", "voice.speak! c"));
  rig_.notification_raised = true;
  rig_.screen_reader_flag = false;
  EXPECT_THAT(speak_at(0.06, "d"), ElementsAre("uia.flag off", "voice.speak d"));
}

// NotSpoken leaves the JAWS object held, so it is still there to be released with the router; had
// the answer been Lost, its release would have been logged with the earlier message.
TEST_F(WindowsOrder, DroppingTheRouterReleasesTheObjectAndTheVoice) {
  router({.reader = false, .prism = false, .jaws = true});
  speak_at(0.0, "jaws");
  rig_.jaws_answer = SayResult::NotSpoken;
  speak_at(0.1, "voice");
  speech_.reset();
  EXPECT_THAT(rig_.take_log(), ElementsAre("voice.release", "jaws.release"));
}

}  // namespace
}  // namespace tinbrawl
