/*
 * Checks the table of sound cues against the built-in catalogue: the groups must exist there, and
 * the volumes must lie above 0 and at most 1.
 */
#include "things/sound_cues.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"

namespace tinbrawl {
namespace {

TEST(SoundCues, EveryCueNamesAGroupOfTheBuiltInCatalogue) {
  std::set<std::string, std::less<>> groups;
  for (const CatalogueLine& line : parse_catalogue(sound_catalogue_text())) {
    groups.emplace(line.group);
  }
  for (const SoundCue& cue : SOUND_CUES) {
    EXPECT_TRUE(groups.contains(cue.group)) << cue.group;
  }
}

TEST(SoundCues, EachGroupAndVolumeIsListedOnceAndAudible) {
  std::set<std::pair<std::string_view, double>> seen;
  for (const SoundCue& cue : SOUND_CUES) {
    // The pair is the key, so a group may return at another volume but not at the same one.
    EXPECT_TRUE(seen.emplace(cue.group, cue.volume).second) << cue.group;
    EXPECT_GT(cue.volume, 0.0) << cue.group;
    EXPECT_LE(cue.volume, 1.0) << cue.group;
  }
}

}  // namespace
}  // namespace tinbrawl
