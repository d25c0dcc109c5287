// The manual as a screen reader user meets it: a language, a title, one h1, headings in order,
// the sections in their fixed order with their ids, a contents list, and no layout tables.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "update/manual.h"
#include "update/version.h"
#include "update/website.h"

namespace tinbrawl {
namespace {

struct Section {
  const char* id;
  const char* title;
};

// Order matters here: the tests pair row s with the page's section s and with contents link s. A
// section that is added, moved or renamed in the manual needs the same change in this table.
constexpr Section SECTIONS[] = {
    {"story", "The story and your goal"},
    {"start", "Getting started"},
    {"practice", "Practice"},
    {"menu", "The main menu"},
    {"computer", "Picking your computer"},
    {"difficulty", "Picking how hard it is"},
    {"begins", "When play begins"},
    {"levels", "Levels and rooms"},
    {"moving", "Moving around"},
    {"doors", "Doors"},
    {"finding", "Finding things"},
    {"learn", "Learning the sounds"},
    {"jumping", "Jumping and picking things up"},
    {"fighting", "Fighting"},
    {"targeting", "The targeting beep"},
    {"weapons", "Weapons"},
    {"smash", "Things to smash"},
    {"pickups", "Pickups"},
    {"health", "Health, lives and dying"},
    {"money", "Money"},
    {"bosses", "Bosses"},
    {"win", "What you win for beating a boss"},
    {"shop", "The shop"},
    {"saving", "Saving your game"},
    {"replay", "Replaying a level"},
    {"rooms", "The kinds of rooms"},
    {"settings", "Settings"},
    {"leaving", "Leaving the game's window"},
    {"keys", "Every key"},
    {"keyhelp", "Hearing the keys of a screen"},
    {"zonix", "Playing on Zonix"},
    {"updates", "New versions"},
    {"cheating", "Cheating"},
    {"sounds", "Sounds and music"},
};

// A tag as found in the page, kept in page order in tags. The offsets point into html, so they
// hold only as long as html stays unchanged. The attributes are the raw text between the name and
// '>'.
struct Tag {
  bool closing;
  std::string name;
  std::string attributes;
  size_t at;   // offset of '<'
  size_t end;  // offset after '>'
};

class ManualPage : public ::testing::Test {
 protected:
  std::string html;
  std::vector<Tag> tags;

  void SetUp() override {
    std::ifstream in(MANUAL_SOURCE, std::ios::binary);
    html.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(html.empty());
    // A name must start with a letter, so the doctype and the "<!--" of a comment are not tags.
    // The attributes end at the first '>', which means that an attribute value must not contain
    // one.
    const std::regex tag(R"(<(/?)([a-zA-Z][a-zA-Z0-9]*)([^>]*)>)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      std::string name = m[2];
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      tags.push_back({m[1] == "/", name, m[3], static_cast<size_t>(m.position(0)),
                      static_cast<size_t>(m.position(0) + m.length(0))});
    }
  }

  // The text between an opening tag and its closing tag, without inner tags.
  std::string text_of(size_t tag_index) const {
    const Tag& open = tags[tag_index];
    // The first closing tag of the same name ends the element, so this suits elements that do not
    // nest in their own kind, such as headings, paragraphs and links. An element that is never
    // closed gives an empty string.
    for (size_t i = tag_index + 1; i < tags.size(); ++i) {
      if (tags[i].closing && tags[i].name == open.name) {
        const std::string inner = html.substr(open.end, tags[i].at - open.end);
        return std::regex_replace(inner, std::regex("<[^>]*>"), "");
      }
    }
    return {};
  }
  std::vector<size_t> opening(const std::string& name) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < tags.size(); ++i)
      if (!tags[i].closing && tags[i].name == name)
        found.push_back(i);
    return found;
  }
  // A missing attribute and an empty one both give "". Only double-quoted values with no space
  // around the equals sign are found.
  static std::string attribute(const Tag& tag, const std::string& name) {
    std::smatch m;
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(tag.attributes, m, pattern) ? std::string(m[1]) : std::string();
  }
};

TEST_F(ManualPage, HasALanguageATitleAndOneMainHeading) {
  // rfind with position 0 can match only at the very start, so nothing may come before the
  // doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  ASSERT_EQ(opening("html").size(), 1u);
  EXPECT_EQ(attribute(tags[opening("html")[0]], "lang"), "en");
  ASSERT_EQ(opening("meta").size() >= 1, true);
  EXPECT_EQ(attribute(tags[opening("meta")[0]], "charset"), "utf-8");
  ASSERT_EQ(opening("title").size(), 1u);
  EXPECT_EQ(text_of(opening("title")[0]), "Tinbrawl Beta 0.3 manual");
  ASSERT_EQ(opening("h1").size(), 1u);
  EXPECT_EQ(text_of(opening("h1")[0]), "Tinbrawl: the manual");
  // The line right after the heading.
  const size_t h1 = opening("h1")[0];
  size_t next = h1 + 1;
  while (tags[next].closing) ++next;
  EXPECT_EQ(tags[next].name, "p");
  EXPECT_EQ(text_of(next), "Everything Tinbrawl Beta 0.3 does, and every key.");
}

TEST_F(ManualPage, SectionsComeInTheirOrderWithTheirIdsAndHeadings) {
  std::vector<std::string> ids;
  for (const size_t i : opening("section")) ids.push_back(attribute(tags[i], "id"));
  // Fatal, because the loops below use the page's section count to index SECTIONS.
  ASSERT_EQ(ids.size(), std::size(SECTIONS));
  for (size_t s = 0; s < ids.size(); ++s) EXPECT_EQ(ids[s], SECTIONS[s].id) << s;
  // Each section opens with its h2.
  for (size_t s = 0; s < opening("section").size(); ++s) {
    const size_t i = opening("section")[s];
    ASSERT_LT(i + 1, tags.size());
    EXPECT_EQ(tags[i + 1].name, "h2") << SECTIONS[s].id;
    EXPECT_EQ(text_of(i + 1), SECTIONS[s].title) << SECTIONS[s].id;
  }
  // Catches an id that is repeated in both SECTIONS and the page, which the comparison by position
  // would let pass.
  std::set<std::string> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size());
}

TEST_F(ManualPage, TheContentsListLinksToEverySectionInOrder) {
  ASSERT_EQ(opening("nav").size(), 1u);
  const Tag& nav = tags[opening("nav")[0]];
  std::vector<std::string> targets;
  std::vector<std::string> texts;
  for (const size_t i : opening("a")) {
    if (tags[i].at < nav.at)
      continue;
    const std::string href = attribute(tags[i], "href");
    // Collecting ends by count, not at the closing nav tag. If the list lacked an entry, a later
    // "#" link in the text would be taken instead and compared with the table below.
    if (href.rfind('#', 0) != 0 || targets.size() == std::size(SECTIONS))
      continue;
    targets.push_back(href.substr(1));
    texts.push_back(text_of(i));
  }
  ASSERT_EQ(targets.size(), std::size(SECTIONS));
  for (size_t s = 0; s < targets.size(); ++s) {
    EXPECT_EQ(targets[s], SECTIONS[s].id);
    EXPECT_EQ(texts[s], SECTIONS[s].title);
  }
}

TEST_F(ManualPage, HeadingsNeverSkipALevel) {
  // Starting from 0 makes h1 the only level allowed first. After an h2, an h3 passes (3 <= 3) and
  // an h4 fails (4 > 3), while going back up by several levels is fine.
  int previous = 0;
  for (const Tag& tag : tags) {
    if (tag.closing || tag.name.size() != 2 || tag.name[0] != 'h' || tag.name[1] < '1' ||
        tag.name[1] > '6')
      continue;
    const int level = tag.name[1] - '0';
    EXPECT_LE(level, previous + 1) << "an h" << level << " after an h" << previous;
    previous = level;
  }
  // Also fails for a page without headings, where previous is still 0.
  EXPECT_GE(previous, 2);
}

TEST_F(ManualPage, TablesHoldDataWithCaptionsAndHeaders) {
  for (const size_t i : opening("table")) {
    EXPECT_EQ(attribute(tags[i], "role"), "");
    // Becomes the index of the first closing table tag after i, so a table tag met before it can
    // only be a nested table opening.
    size_t end = i + 1;
    while (end < tags.size() && !(tags[end].closing && tags[end].name == "table")) ++end;
    bool caption = false;
    bool header = false;
    for (size_t j = i + 1; j < end; ++j) {
      caption = caption || tags[j].name == "caption";
      header = header || tags[j].name == "th";
      EXPECT_NE(tags[j].name, "table") << "nested table";
    }
    EXPECT_TRUE(caption) << "table at " << tags[i].at;
    EXPECT_TRUE(header) << "table at " << tags[i].at;
  }
}

TEST_F(ManualPage, StructuralTagsAreBalanced) {
  // HTML lets some of these, such as p and tr, go without a closing tag; the manual has to write
  // them all. Tags that never close, such as meta, must stay out of this list.
  for (const char* name : {"html", "head", "body", "main", "nav", "section", "ul", "ol", "dl",
                           "table", "tr", "p", "a", "h2", "h3", "kbd", "strong"}) {
    int depth = 0;
    for (const Tag& tag : tags) {
      if (tag.name != name)
        continue;
      depth += tag.closing ? -1 : 1;
      // Checked at each tag, because a closing tag before its opening one would still add up to 0
      // at the end.
      EXPECT_GE(depth, 0) << name;
    }
    EXPECT_EQ(depth, 0) << name;
  }
}

TEST_F(ManualPage, EndsWithALinkToTheGamesWebPage) {
  const std::vector<size_t> links = opening("a");
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(attribute(tags[links.back()], "href"), "https://tinbrawl.example");
  EXPECT_EQ(html.find("<a", tags[links.back()].end), std::string::npos);
}

TEST_F(ManualPage, EveryKeyIsListedInTheKeysSection) {
  const size_t start = html.find("<section id=\"keys\"");
  const size_t end = html.find("</section>", start);
  // Has to come before substr, which throws when start is npos.
  ASSERT_NE(start, std::string::npos);
  const std::string keys = html.substr(start, end - start);
  // The surrounding kbd tags make each match whole: "Shift+1" does not count for "1".
  for (const char* key :
       {"Up Arrow", "Down Arrow", "Left Arrow", "Right Arrow", "Shift",   "Control",   "Space",
        "Tab",      "Shift+Tab",  "Enter",      "Escape",      "Page Up", "Page Down", "Home",
        "End",      "F1",         "F2",         "1",           "0",       "Shift+1",   "Shift+6",
        "A",        "B",          "Shift+B",    "C",           "D",       "H",         "Shift+H",
        "I",        "L",          "M",          "N",           "P",       "R",         "Shift+R",
        "T",        "S",          "Control+R"})
    EXPECT_NE(keys.find("<kbd>" + std::string(key) + "</kbd>"), std::string::npos) << key;
  for (const char* key : {"Comma", "Period", "Shift+Comma", "Shift+Period"})
    EXPECT_NE(keys.find("<kbd>" + std::string(key) + "</kbd>"), std::string::npos) << key;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The page's sentence on what the game speaks through, as the build writes it for this copy.
std::string with_this_copys_speech(std::string text) {
  const std::string_view from = "Tinbrawl speaks through your screen reader: ";
  const std::string_view to = "eSpeak NG voice.";
  const size_t start = text.find(from);
  const size_t end = text.find(to, start);
  // Returning the text unchanged is how the caller learns that the sentence is gone.
  if (start == std::string::npos || end == std::string::npos)
    return text;
  return text.replace(start, end + to.size() - start,
                      std::string("This copy of Tinbrawl speaks through ") + SPEECH_REACH + ".");
}

TEST_F(ManualPage, TheProgramHoldsThisPageWithTheBuildsVersionAndWebPage) {
  const std::string expected =
      with_this_copys_speech(replaced(html, "Beta 0.3", running_version_name()));
  ASSERT_NE(expected, replaced(html, "Beta 0.3", running_version_name()))
      << "the page lost its sentence on what the game speaks through";
  const std::string built(built_in_manual());
  const std::string_view website = TINBRAWL_WEBSITE;
  if (!website.empty()) {
    EXPECT_EQ(built, replaced(expected, "https://tinbrawl.example", website));
    return;
  }
  // Without a web page the last paragraph says so instead of linking to a made-up one.
  const size_t last = expected.rfind("<p>New versions");
  ASSERT_NE(last, std::string::npos);
  // The 4 skips "</p>" itself, so this is everything that follows the replaced paragraph.
  const std::string after = expected.substr(expected.find("</p>", last) + 4);
  // Keeps the subtractions below from wrapping around, as sizes are unsigned.
  ASSERT_GT(built.size(), after.size());
  EXPECT_EQ(built.substr(0, last), expected.substr(0, last));
  EXPECT_EQ(built.substr(built.size() - after.size()), after);
  // With the start and the end of the page matched, what lies between them is the paragraph the
  // build put in. With last at 1000, a page of 1500 characters and 40 of them after the paragraph,
  // it is the 460 characters from 1000 on.
  const std::string paragraph = built.substr(last, built.size() - after.size() - last);
  EXPECT_EQ(paragraph.rfind("<p>", 0), 0u) << paragraph;
  EXPECT_EQ(paragraph.find("<a"), std::string::npos) << paragraph;
  EXPECT_EQ(paragraph.find("example"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("without a web page"), std::string::npos) << paragraph;
  EXPECT_EQ(built.find("tinbrawl.example"), std::string::npos);
}

}  // namespace
}  // namespace tinbrawl
