/*
 * Folds a finished game into the player's lifetime records and carries those records to and from a
 * sealed text file. fold_finished_game works on a copy of the book and returns it with the list of
 * records beaten, so nothing is stored until save_records gets that copy. Saving turns the book
 * into "key=value" lines, seals them under RECORDS_HEADER and writes the file; loading opens the
 * seal first and parses only the body it yields. No state is kept between calls.
 */
#include "saves/records_book.h"

#include <cmath>
#include <limits>

#include "files/reader.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/white_space.h"

namespace tinbrawl {

namespace {

// The position of a word is the first index of best_scores, so the order must follow the values of
// Computer. The words are part of the keys in the file: renaming one orphans the scores already
// saved under it.
constexpr std::array<std::string_view, COMPUTER_COUNT> COMPUTER_WORDS = {"amd", "intel", "apple"};
constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTY_WORDS = {"easy", "normal",
                                                                             "hard", "insane"};
constexpr std::string_view BEST_SCORE = "best_score_";

// The test subtracts from the maximum because a + b could already have wrapped. With a one below
// the maximum and b = 3, a exceeds maximum - 3, so the result is the maximum.
uint64_t plus(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// Rounds to the nearest second: 59.5 gives 60 and 0.4 gives 0. An infinite time counts as 0, not
// as the cap.
uint64_t whole_seconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0)
    return 0;
  // Above this a double no longer converts safely; no one plays that long.
  constexpr double MOST = 1e18;
  return static_cast<uint64_t>(std::llround(std::min(seconds, MOST)));
}

// Writer and parser both build their keys here, so they cannot drift apart; computer 1 and
// difficulty 2 give "best_score_intel_hard".
std::string best_score_key(size_t computer, size_t difficulty) {
  std::string key(BEST_SCORE);
  key += COMPUTER_WORDS[computer];
  key += '_';
  key += DIFFICULTY_WORDS[difficulty];
  return key;
}

void add_line(std::string& text, std::string_view key, uint64_t value) {
  text += key;
  text += '=';
  text += std::to_string(value);
  text += '\n';
}

}  // namespace

FoldedGame fold_finished_game(const RecordsBook& book, const FinishedGame& game) {
  FoldedGame folded{.book = book, .beaten = {}};
  RecordsBook& after = folded.book;
  // A negative score counts as 0, so a first game that ends at -50 still sets a best score of 0.
  const uint64_t score = game.score > 0 ? static_cast<uint64_t>(game.score) : 0;
  std::optional<uint64_t>& best =
      after.best_scores[index_of(game.computer)][index_of(game.difficulty)];
  if (!best || score > *best) {
    // The old best goes into the message before the next line overwrites it through the same
    // reference. An equal score beats nothing.
    folded.beaten.push_back({.kind = RecordKind::BestScore, .previous = best, .now = score});
    best = score;
  }
  if (game.level > after.furthest_level) {
    folded.beaten.push_back({.kind = RecordKind::FurthestLevel,
                             .previous = after.furthest_level > 0
                                             ? std::optional<uint64_t>(after.furthest_level)
                                             : std::nullopt,
                             .now = game.level});
    after.furthest_level = game.level;
  }
  after.bosses_beaten = plus(after.bosses_beaten, game.bosses_beaten);
  after.games_played = plus(after.games_played, 1);
  if (game.end == GameEnd::Won)
    after.games_won = plus(after.games_won, 1);
  after.seconds_played = plus(after.seconds_played, whole_seconds(game.seconds_played));
  return folded;
}

std::string records_body(const RecordsBook& book) {
  std::string text;
  add_line(text, "games_played", book.games_played);
  add_line(text, "games_won", book.games_won);
  add_line(text, "furthest_level", book.furthest_level);
  add_line(text, "bosses_beaten", book.bosses_beaten);
  add_line(text, "seconds_played", book.seconds_played);
  // A pair without a score gets no line, which keeps "none yet" apart from a best score of 0 when
  // the body is read back.
  for (size_t c = 0; c < COMPUTER_COUNT; ++c)
    for (size_t d = 0; d < DIFFICULTY_COUNT; ++d)
      if (const std::optional<uint64_t>& best = book.best_scores[c][d])
        add_line(text, best_score_key(c, d), *best);
  return text;
}

RecordsBook parse_records_body(std::string_view body) {
  RecordsBook book;
  const auto number = [](std::string_view value, uint64_t most = UINT64_MAX) {
    return parse_unsigned(value, most);
  };
  // When a key comes twice the last line decides, even if its value does not read. Unknown keys
  // are skipped.
  for (const std::string_view line : split_lines(body)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "games_played") {
      book.games_played = number(value).value_or(0);
    } else if (key == "games_won") {
      book.games_won = number(value).value_or(0);
    } else if (key == "furthest_level") {
      // The lower limit keeps the cast to 32 bits from cutting off high bits.
      book.furthest_level = static_cast<uint32_t>(number(value, UINT32_MAX).value_or(0));
    } else if (key == "bosses_beaten") {
      book.bosses_beaten = number(value).value_or(0);
    } else if (key == "seconds_played") {
      book.seconds_played = number(value).value_or(0);
    } else if (key.starts_with(BEST_SCORE)) {
      for (size_t c = 0; c < COMPUTER_COUNT; ++c)
        for (size_t d = 0; d < DIFFICULTY_COUNT; ++d)
          if (key == best_score_key(c, d))
            book.best_scores[c][d] = number(value);
    }
  }
  return book;
}

namespace {

RecordsRead records_of(const std::optional<OpenedSeal>& opened) {
  if (!opened)
    return {.book = {}, .file = RecordsFile::Unusable};
  return {.book = parse_records_body(opened->body),
          .file = opened->edited ? RecordsFile::Edited : RecordsFile::Kept};
}

}  // namespace

RecordsRead read_records_text(std::string_view file_bytes, const SealKey& key) {
  return records_of(open_sealed_text(file_bytes, RECORDS_HEADER, key));
}

RecordsRead read_records_text(std::string_view file_bytes) {
  return records_of(open_sealed_text(file_bytes, RECORDS_HEADER));
}

RecordsRead load_records(const std::filesystem::path& saves_folder) {
  const std::optional<std::string> bytes =
      read_file(saves_folder / RECORDS_FILE_NAME, RECORDS_READ_LIMIT);
  // The default RecordsRead says Missing, with an empty book.
  if (!bytes)
    return {};
  return read_records_text(*bytes);
}

WriteResult save_records(const RecordsBook& book, const std::filesystem::path& saves_folder) {
  return write_file(saves_folder / RECORDS_FILE_NAME,
                    sealed_file_text(RECORDS_HEADER, records_body(book)));
}

}  // namespace tinbrawl
