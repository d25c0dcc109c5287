#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/safe_writer.h"
#include "saves/seal.h"
#include "things/enums.h"

namespace tinbrawl {

// How the player has played, across every game: kept in "Records.txt" in the saves folder.
struct RecordsBook {
  // By computer, then difficulty; none until a game on that pair ended.
  std::array<std::array<std::optional<uint64_t>, DIFFICULTY_COUNT>, COMPUTER_COUNT> best_scores{};
  uint32_t furthest_level = 0;  // the highest level reached; 0 before the first game
  uint64_t bosses_beaten = 0;
  uint64_t games_played = 0;
  uint64_t games_won = 0;
  uint64_t seconds_played = 0;

  [[nodiscard]] const std::optional<uint64_t>& best_score(Computer computer,
                                                          Difficulty difficulty) const {
    return best_scores[index_of(computer)][index_of(difficulty)];
  }

  friend bool operator==(const RecordsBook&, const RecordsBook&) = default;
};

enum class GameEnd : uint8_t { GameOver, Won, Quit };

// One game as it ended. What a loaded save brought (its bosses, its time) is not in it: only what
// happened since this game was started or loaded, so a save loaded twice is not counted twice.
struct FinishedGame {
  Computer computer = Computer::Amd;
  Difficulty difficulty = Difficulty::Easy;
  GameEnd end = GameEnd::GameOver;
  int64_t score = 0;            // the game's score as it ended
  uint32_t level = 1;           // the level it ended on (the last level for a win)
  uint32_t bosses_beaten = 0;   // in this run of the game
  double seconds_played = 0.0;  // in this run of the game
};

enum class RecordKind : uint8_t { BestScore, FurthestLevel };

// A record the game bettered, for the sentence that says so. Without an earlier value it is the
// first of its kind (the first game on that computer and difficulty, or the first game at all).
struct BeatenRecord {
  RecordKind kind = RecordKind::BestScore;
  std::optional<uint64_t> previous;
  uint64_t now = 0;

  friend bool operator==(const BeatenRecord&, const BeatenRecord&) = default;
};

struct FoldedGame {
  RecordsBook book;
  std::vector<BeatenRecord> beaten;  // best score first, then furthest level
};

// The records with one more finished game in them. Counts stop at their largest value rather
// than wrap.
[[nodiscard]] FoldedGame fold_finished_game(const RecordsBook& book, const FinishedGame& game);

inline constexpr std::string_view RECORDS_FILE_NAME = "Records.txt";
inline constexpr std::string_view RECORDS_HEADER = "Tinbrawl records";

// The body that the file seals, lines ended by line feeds.
[[nodiscard]] std::string records_body(const RecordsBook& book);

// A body read back; a line that does not read leaves its record at nothing.
[[nodiscard]] RecordsBook parse_records_body(std::string_view body);

// How the file was found. An edited file is not trusted: the records are those its seal holds.
enum class RecordsFile : uint8_t { Missing, Kept, Edited, Unusable };

struct RecordsRead {
  RecordsBook book;
  RecordsFile file = RecordsFile::Missing;
};

[[nodiscard]] RecordsRead read_records_text(std::string_view file_bytes, const SealKey& key);
[[nodiscard]] RecordsRead read_records_text(std::string_view file_bytes);

// The records of the saves folder: empty ones when there is no file or it is no sealed records
// file.
[[nodiscard]] RecordsRead load_records(const std::filesystem::path& saves_folder);

// Writes the sealed file through the safe writer; a failed write leaves the old file.
[[nodiscard]] WriteResult save_records(const RecordsBook& book,
                                       const std::filesystem::path& saves_folder);

}  // namespace tinbrawl
