// Reads arbitrary bytes as the records file, and as the body its seal would hold, from memory and
// from disk through the program's own safe writer and bounded reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/files.h"
#include "fuzz_folder.h"
#include "saves/records_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  static const FuzzFolder folder("records");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As a whole file: without the program's seal nothing of it is taken.
  const RecordsRead read = read_records_text(bytes);
  if (read.file == RecordsFile::Missing ||
      (read.file == RecordsFile::Unusable && read.book != RecordsBook{}))
    __builtin_trap();

  // As a sealed body: whatever it held reads back the same once written, and a game folds in.
  const RecordsBook book = parse_records_body(bytes);
  if (parse_records_body(records_body(book)) != book)
    __builtin_trap();
  const FoldedGame folded = fold_finished_game(book, {.computer = Computer::Apple,
                                                      .difficulty = Difficulty::Insane,
                                                      .end = GameEnd::Won,
                                                      .score = static_cast<int64_t>(size),
                                                      .level = 10,
                                                      .bosses_beaten = 10,
                                                      .seconds_played = 1e300});
  if (folded.book.games_played < book.games_played || folded.book.games_won < book.games_won)
    __builtin_trap();

  const std::filesystem::path file = folder.path / RECORDS_FILE_NAME;
  if (save_records(book, folder.path) != WriteResult::Written)
    __builtin_trap();
  const RecordsRead back = load_records(folder.path);
  if (back.file != RecordsFile::Kept || back.book != book)
    __builtin_trap();
  if (replace_file(file, bytes) != WriteResult::Written ||
      load_records(folder.path).book != read.book)
    __builtin_trap();
  return 0;
}
