#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a scenario does to the saves folder besides playing: the folder it starts with, the
// player's hand edits between two keys, and what the files must hold afterwards.
namespace tinbrawl::sim {

// Fills a fresh saves folder from a fixture folder. Each "Slot {n}.body" (a save body, any
// strikes line included) becomes both files of slot n exactly as the game writes them; every
// other file is copied byte for byte. Returns what went wrong, if anything.
std::optional<std::string> fill_saves_folder(const std::filesystem::path& fixture,
                                             const std::filesystem::path& saves);

// The words of a directive line: bare words, or double-quoted texts in which \" \\ \r \n and
// \t stand for themselves.
std::optional<std::vector<std::string>> directive_words(std::string_view text);

// One "#edit" or "#file" line of a script, run at its place among the commands.
//   #edit FILE replace OLD NEW     every OLD in the file's bytes becomes NEW (OLD must be there)
//   #edit FILE lf                  CR LF becomes LF
//   #edit FILE break-tag           the last digit of the seal line changes
//   #edit FILE drop-lines PREFIX   lines that begin with PREFIX are taken out
//   #edit FILE write TEXT          the file holds TEXT
//   #edit FILE delete
//   #edit FILE mkdir               a folder of that name stands in the way
//   #file FILE has TEXT | lacks TEXT | missing | exists
//   #file FILE sealed STRIKES      checks as an untouched save with that strike count
//   #file FILE same-as OTHER       byte for byte
//   #file FILE unchanged           as the fixture, the last #edit or the last #file found it
struct Directive {
  int line_number = 0;
  std::string kind;  // "edit" or "file"
  std::vector<std::string> words;
};

// The hand that edits the saves folder and the eye that checks it.
class SavesFolderHand {
 public:
  explicit SavesFolderHand(std::filesystem::path folder);

  // Remembers every file as it is now, for "unchanged".
  void snapshot_all();
  // Runs one directive; returns what went wrong, if anything.
  std::optional<std::string> run(const Directive& directive);
  // Files the safe writer left behind half done (".new").
  std::vector<std::string> leftovers() const;

 private:
  std::optional<std::string> edit(const std::string& name, const std::vector<std::string>& words);
  std::optional<std::string> check(const std::string& name, const std::vector<std::string>& words);

  std::filesystem::path folder_;
  std::map<std::string, std::optional<std::string>> snapshots_;
};

}  // namespace tinbrawl::sim
