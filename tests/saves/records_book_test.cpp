/*
 * Checks how finished games become records and how those records survive on disk.
 * fold_finished_game returns a new book together with the records the game beat, so a series of
 * games is built by passing each returned book to the next call. The file tests turn such a book
 * into sealed text, or save it in a temporary folder, and read it back. Reading gives a state
 * beside the book, and the two are checked together: edits around an intact seal still yield the
 * sealed values, while an unusable seal yields an empty book.
 */
#include "saves/records_book.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "temp_folder.h"

namespace tinbrawl {
namespace {

// A complete key with its own bytes and labels, so text sealed with it is well formed and fails
// only because the key differs. The loop fills stream_label to whatever length the array has.
SealKey other_key() {
  SealKey key{};
  key.key.fill(0x42);
  key.nonce_label = {'O', 't', 'h', 'e', 'r', '!'};
  for (size_t i = 0; i < key.stream_label.size(); ++i) key.stream_label[i] = 'x';
  return key;
}

FinishedGame game_of(Computer computer, Difficulty difficulty, GameEnd end, int64_t score,
                     uint32_t level) {
  return {.computer = computer,
          .difficulty = difficulty,
          .end = end,
          .score = score,
          .level = level,
          .bosses_beaten = level - 1,
          .seconds_played = 61.6};
}

// Two games on different computers and difficulties, one lost and one won. Neither is on Amd,
// which the file test needs when it checks that a score never set gets no line.
RecordsBook played_book() {
  RecordsBook book;
  book = fold_finished_game(book,
                            game_of(Computer::Intel, Difficulty::Hard, GameEnd::GameOver, 1875, 4))
             .book;
  book =
      fold_finished_game(book, game_of(Computer::Apple, Difficulty::Easy, GameEnd::Won, 9000, 10))
          .book;
  return book;
}

TEST(FoldFinishedGame, CountsEveryGameAndKeepsTheBest) {
  RecordsBook book;
  const FoldedGame first = fold_finished_game(
      book, game_of(Computer::Amd, Difficulty::Normal, GameEnd::GameOver, 500, 3));
  // The first game sets both records, with nothing before them.
  EXPECT_EQ(first.beaten,
            (std::vector<BeatenRecord>{
                {.kind = RecordKind::BestScore, .previous = std::nullopt, .now = 500},
                {.kind = RecordKind::FurthestLevel, .previous = std::nullopt, .now = 3}}));
  EXPECT_EQ(first.book.best_score(Computer::Amd, Difficulty::Normal), 500u);
  EXPECT_EQ(first.book.games_played, 1u);
  EXPECT_EQ(first.book.games_won, 0u);
  EXPECT_EQ(first.book.bosses_beaten, 2u);
  EXPECT_EQ(first.book.seconds_played, 62u);

  struct Case {
    FinishedGame game;
    std::vector<BeatenRecord> beaten;
  };
  // Each case is folded into the same first.book, not into the result of the case before it, so
  // the order of cases does not matter and games_played is 2 every time.
  const Case cases[] = {
      // Lower score, nearer level: nothing beaten.
      {game_of(Computer::Amd, Difficulty::Normal, GameEnd::Quit, 400, 2), {}},
      // The same score is no new best.
      {game_of(Computer::Amd, Difficulty::Normal, GameEnd::GameOver, 500, 3), {}},
      {game_of(Computer::Amd, Difficulty::Normal, GameEnd::GameOver, 501, 3),
       {{.kind = RecordKind::BestScore, .previous = 500, .now = 501}}},
      // Another difficulty has its own best score; the level is shared by all.
      {game_of(Computer::Amd, Difficulty::Hard, GameEnd::GameOver, 10, 5),
       {{.kind = RecordKind::BestScore, .previous = std::nullopt, .now = 10},
        {.kind = RecordKind::FurthestLevel, .previous = 3, .now = 5}}},
      // A negative score counts as none.
      {game_of(Computer::Intel, Difficulty::Normal, GameEnd::Quit, -40, 1),
       {{.kind = RecordKind::BestScore, .previous = std::nullopt, .now = 0}}},
  };
  for (const Case& c : cases) {
    const FoldedGame folded = fold_finished_game(first.book, c.game);
    EXPECT_EQ(folded.beaten, c.beaten) << c.game.score;
    EXPECT_EQ(folded.book.games_played, 2u);
  }
  const FoldedGame won =
      fold_finished_game(first.book, game_of(Computer::Amd, Difficulty::Easy, GameEnd::Won, 1, 10));
  EXPECT_EQ(won.book.games_won, 1u);
  EXPECT_EQ(won.book.bosses_beaten, 2u + 9u);
  // Each game is rounded before it is added: 62 + 62 = 124, whereas rounding the sum of 123.2
  // would give 123.
  EXPECT_EQ(won.book.seconds_played, 124u);
  // The earlier best scores stay.
  EXPECT_EQ(won.book.best_score(Computer::Amd, Difficulty::Normal), 500u);
}

TEST(FoldFinishedGame, CountsStopAtTheirLargestAndStrangeTimesAddNothing) {
  RecordsBook book;
  book.games_played = std::numeric_limits<uint64_t>::max();
  // One below the largest value, so that adding 62 has to stop at the limit; plain unsigned
  // addition would wrap round to 60.
  book.seconds_played = std::numeric_limits<uint64_t>::max() - 1;
  book.bosses_beaten = std::numeric_limits<uint64_t>::max();
  FinishedGame game = game_of(Computer::Amd, Difficulty::Easy, GameEnd::Won, 1, 2);
  const RecordsBook full = fold_finished_game(book, game).book;
  EXPECT_EQ(full.games_played, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(full.seconds_played, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(full.bosses_beaten, std::numeric_limits<uint64_t>::max());
  for (const double seconds : {-5.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity() * -1.0}) {
    game.seconds_played = seconds;
    EXPECT_EQ(fold_finished_game(RecordsBook{}, game).book.seconds_played, 0u) << seconds;
  }
}

TEST(RecordsFile, SealedWrittenAndReadBack) {
  const RecordsBook book = played_book();
  const TempFolder folder;
  EXPECT_EQ(load_records(folder.path()).file, RecordsFile::Missing);
  ASSERT_EQ(save_records(book, folder.path()), WriteResult::Written);
  const RecordsRead read = load_records(folder.path());
  EXPECT_EQ(read.file, RecordsFile::Kept);
  EXPECT_EQ(read.book, book);
  const std::string on_disk = read_bytes(folder / RECORDS_FILE_NAME);
  EXPECT_TRUE(on_disk.starts_with("Tinbrawl records\r\ngames_played=2\r\n")) << on_disk;
  EXPECT_NE(on_disk.find("\r\nbest_score_intel_hard=1875\r\n"), std::string::npos);
  EXPECT_NE(on_disk.find("\r\nseal="), std::string::npos);
  EXPECT_EQ(on_disk.find("best_score_amd"), std::string::npos);
  EXPECT_EQ(parse_records_body(records_body(book)), book);
}

TEST(RecordsFile, AnEditedFileIsNotTrusted) {
  const RecordsBook book = played_book();
  const std::string text = sealed_file_text(RECORDS_HEADER, records_body(book));
  // Each call edits a fresh copy of the sealed text, and only at the first match, so edits never
  // pile up.
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string edited = text;
    const size_t at = edited.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    edited.replace(at, from.size(), to);
    return edited;
  };
  // The values beside the seal are edited: what the seal holds stands.
  const RecordsRead boasted = read_records_text(replaced("=1875\n", "=999999\n"));
  EXPECT_EQ(boasted.file, RecordsFile::Edited);
  EXPECT_EQ(boasted.book, book);
  const RecordsRead added = read_records_text(text + "best_score_amd_easy=5\n");
  EXPECT_EQ(added.file, RecordsFile::Edited);
  EXPECT_EQ(added.book, book);
  // Line endings and blank lines are no edit.
  const RecordsRead crlf = read_records_text(replaced("games_won", "\r\n\r\ngames_won"));
  EXPECT_EQ(crlf.file, RecordsFile::Kept);
  // A broken or missing seal, another program's seal, a save's file: nothing is taken from it.
  std::string broken_tag = text;
  // Changes the last character before the closing line break. Choosing between 0 and 1 by what is
  // there guarantees a real change: a 0 becomes 1, anything else becomes 0.
  broken_tag[broken_tag.size() - 2] = broken_tag[broken_tag.size() - 2] == '0' ? '1' : '0';
  const std::string cases[] = {
      broken_tag,
      text.substr(0, text.find("seal=")),
      sealed_file_text(RECORDS_HEADER, records_body(book), other_key()),
      std::string("\xFF\xFE garbage"),
      "",
  };
  for (const std::string& bad : cases) {
    const RecordsRead read = read_records_text(bad);
    EXPECT_EQ(read.file, RecordsFile::Unusable) << bad;
    EXPECT_EQ(read.book, RecordsBook{}) << bad;
  }
}

TEST(RecordsFile, ABodyThatDoesNotReadLeavesThoseRecordsEmpty) {
  // Lines are judged one by one, so a bad one does not stop those after it: +12 is still read as
  // 12 after a negative count, a level too large and an empty score. An unknown computer is passed
  // over, and 1e9 is refused whole instead of being read as 1.
  const RecordsBook book = parse_records_body(
      "games_played=3\ngames_won=-1\nfurthest_level=99999999999\nbest_score_amd_easy=\n"
      "best_score_intel_normal=+12\nbest_score_zx81_easy=5\nseconds_played=1e9\n");
  RecordsBook expected;
  expected.games_played = 3;
  expected.best_scores[index_of(Computer::Intel)][index_of(Difficulty::Normal)] = 12;
  EXPECT_EQ(book, expected);
}

}  // namespace
}  // namespace tinbrawl
