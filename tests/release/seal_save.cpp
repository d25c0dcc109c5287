// A test-only helper that puts a save into a game's saves folder as the game itself would have
// written it: a save body (as in tests/scenarios/saves) sealed with the program's key, into the
// slot's file and its backup.
//   seal_save BODY_FILE SAVES_FOLDER SLOT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "files/safe_writer.h"
#include "saves/save_data.h"
#include "saves/seal.h"
#include "saves/slots.h"

int wmain(int count, wchar_t** values) {
  if (count != 4) {
    std::cerr << "usage: seal_save BODY_FILE SAVES_FOLDER SLOT\n";
    return 2;
  }
  std::ifstream in(values[1], std::ios::binary);
  const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<tinbrawl::SaveData> data = tinbrawl::parse_body(body);
  const unsigned long slot = std::wcstoul(values[3], nullptr, 10);
  if (!in || !data || slot < 1 || slot > 5) {
    std::cerr << "no save body, or no slot from 1 to 5\n";
    return 1;
  }
  const std::string text = tinbrawl::file_text(tinbrawl::body_text(*data, 0));
  const std::filesystem::path folder(values[2]);
  std::filesystem::create_directories(folder);
  for (const std::filesystem::path& file :
       {tinbrawl::slot_file(folder, slot), tinbrawl::backup_file(folder, slot)})
    if (tinbrawl::write_file(file, text) != tinbrawl::WriteResult::Written)
      return 1;
  return 0;
}
