/*
 * Sets up a scenario's saves folder, then changes and checks its files between the commands of a
 * script. A fixture is copied or turned into slot files first; after that each directive, already
 * split into words, goes through run to either edit or check. Both work on whole files as bytes
 * and share the snapshots, which record what a file last held so that a later "unchanged" has
 * something to compare with. Failures come back as a message and success as nullopt, while for
 * directive_words nullopt is the failure.
 */
#include "sim/scenario_saves.h"

#include <fstream>
#include <system_error>

#include "files/files.h"
#include "saves/save_data.h"
#include "saves/seal.h"

namespace tinbrawl::sim {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BODY_EXTENSION = ".body";

// Gives nothing for a folder as well as for a missing path, so a folder made by "mkdir" counts as
// "missing" in a check.
std::optional<std::string> bytes_of(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error))
    return std::nullopt;
  return read_file(path, SAVE_READ_LIMIT);
}

bool put_bytes(const fs::path& path, std::string_view bytes) {
  // Binary mode keeps the line ends as given; in text mode Windows would turn each LF into CR LF.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty,
// as an empty one matches at every position.
std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Makes line ends visible in failure messages, where a CR or LF would otherwise be lost to the
// eye.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// A different hexadecimal digit in the place of the last one of the seal line.
std::optional<std::string> with_broken_tag(std::string text) {
  const size_t seal = text.find("seal=");
  if (seal == std::string::npos)
    return std::nullopt;
  size_t end = text.find_first_of("\r\n", seal);
  // The seal may be the last line and have no line end.
  if (end == std::string::npos)
    end = text.size();
  // "seal=" is five characters long, so an end right behind it means there is no digit to change.
  if (end == seal + 5)
    return std::nullopt;
  char& digit = text[end - 1];
  // A '0' becomes '1' and anything else becomes '0', so the result differs from the old digit in
  // every case.
  digit = digit == '0' ? '1' : '0';
  return text;
}

// Each line is taken together with its LF, so a dropped line leaves no blank one behind and kept
// lines retain their own line ends. Dropping "b" from "a\r\nb=1\r\nc" gives "a\r\nc".
std::string without_lines(std::string_view text, std::string_view prefix) {
  std::string out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    if (!line.starts_with(prefix))
      out += line;
    text.remove_prefix(line.size());
  }
  return out;
}

}  // namespace

std::optional<std::string> fill_saves_folder(const fs::path& fixture, const fs::path& saves) {
  std::error_code error;
  fs::create_directories(saves, error);
  // The error code is tested and not the return value, which is also false when the folder already
  // exists.
  if (error)
    return "cannot make the saves folder " + saves.string();
  if (!fs::is_directory(fixture, error))
    return "no fixture folder " + fixture.string();
  for (const auto& entry : fs::directory_iterator(fixture)) {
    const fs::path& from = entry.path();
    // A subfolder in the fixture ends here too, as something that cannot be read.
    const std::optional<std::string> bytes = bytes_of(from);
    if (!bytes)
      return "cannot read " + from.string();
    if (from.extension() != BODY_EXTENSION) {
      if (!put_bytes(saves / from.filename(), *bytes))
        return "cannot copy " + from.string();
      continue;
    }
    const std::optional<SaveData> data = parse_body(*bytes);
    if (!data)
      return from.string() + " is not a save body";
    // The strike count is taken from the body's raw bytes and handed over beside the parsed data.
    const std::string text = file_text(body_text(*data, strikes_of(*bytes)));
    const std::string slot = from.stem().string();
    // "Slot 1.body" becomes "Slot 1.txt" and "Slot 1 backup.dat", both with the same text.
    if (write_file(saves / (slot + ".txt"), text) != WriteResult::Written ||
        write_file(saves / (slot + " backup.dat"), text) != WriteResult::Written)
      return "cannot write the files of " + slot;
  }
  return std::nullopt;
}

// An unclosed quote, an unknown escape or a backslash at the very end gives nullopt; blank text
// gives an empty list. A quoted "" is kept as an empty word.
std::optional<std::vector<std::string>> directive_words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    // Quotes count only at the start of a word. Inside a bare word they and backslashes are
    // ordinary characters, so a"b is one word of three characters.
    if (text[i] != '"') {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
      words.push_back(word);
      continue;
    }
    ++i;
    bool closed = false;
    while (i < text.size()) {
      const char c = text[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        word += c;
        continue;
      }
      if (i == text.size())
        return std::nullopt;
      const char escaped = text[i++];
      switch (escaped) {
        case 'r':
          word += '\r';
          break;
        case 'n':
          word += '\n';
          break;
        case 't':
          word += '\t';
          break;
        case '"':
        case '\\':
          word += escaped;
          break;
        default:
          return std::nullopt;
      }
    }
    if (!closed)
      return std::nullopt;
    // The closing quote ends the word even with no blank behind it: "a"b gives the two words a and
    // b.
    words.push_back(word);
  }
  return words;
}

SavesFolderHand::SavesFolderHand(fs::path folder) : folder_(std::move(folder)) {}

// Folders are recorded as nullopt, like files that are absent. If the saves folder does not exist
// yet, the map stays empty.
void SavesFolderHand::snapshot_all() {
  snapshots_.clear();
  std::error_code error;
  if (!fs::is_directory(folder_, error))
    return;
  for (const auto& entry : fs::directory_iterator(folder_))
    snapshots_[entry.path().filename().string()] = bytes_of(entry.path());
}

std::vector<std::string> SavesFolderHand::leftovers() const {
  std::vector<std::string> names;
  std::error_code error;
  if (!fs::is_directory(folder_, error))
    return names;
  // Folders are passed over, so one that "mkdir" put in the way under a ".new" name is not
  // reported.
  for (const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().extension() == ".new" && !entry.is_directory())
      names.push_back(entry.path().filename().string());
  return names;
}

std::optional<std::string> SavesFolderHand::run(const Directive& directive) {
  // Two words at least, so that edit and check can read their first word without testing for it.
  if (directive.words.size() < 2)
    return "a directive needs a file and what to do";
  const std::string& name = directive.words[0];
  const std::vector<std::string> rest(directive.words.begin() + 1, directive.words.end());
  return directive.kind == "edit" ? edit(name, rest) : check(name, rest);
}

std::optional<std::string> SavesFolderHand::edit(const std::string& name,
                                                 const std::vector<std::string>& words) {
  const fs::path path = folder_ / name;
  const std::string& what = words[0];
  std::error_code error;
  if (what == "delete") {
    // remove returns false when nothing was there, so deleting an absent file fails the directive.
    if (!fs::remove(path, error))
      return name + " was not there to delete";
    snapshots_[name] = std::nullopt;
    return std::nullopt;
  }
  if (what == "mkdir" && words.size() == 1) {
    // create_directories returns false for a folder that already exists, which fails the directive
    // too.
    if (!fs::create_directories(path, error))
      return "cannot make the folder " + name;
    return std::nullopt;
  }
  if (what == "write" && words.size() == 2) {
    // The script may write a file before the saves folder has been made.
    fs::create_directories(folder_, error);
    if (!put_bytes(path, words[1]))
      return "cannot write " + name;
    snapshots_[name] = words[1];
    return std::nullopt;
  }
  const std::optional<std::string> before = bytes_of(path);
  if (!before)
    return "no file " + name + " to edit";
  std::optional<std::string> after;
  if (what == "replace" && words.size() == 3) {
    // Text that is not found is an error, so an edit that has no effect cannot pass unnoticed.
    if (before->find(words[1]) == std::string::npos)
      return name + " holds no \"" + shown(words[1]) + "\"";
    after = replaced_all(*before, words[1], words[2]);
  } else if (what == "lf" && words.size() == 1) {
    after = replaced_all(*before, "\r\n", "\n");
  } else if (what == "break-tag" && words.size() == 1) {
    after = with_broken_tag(*before);
    if (!after)
      return name + " has no seal to break";
  } else if (what == "drop-lines" && words.size() == 2) {
    after = without_lines(*before, words[1]);
  } else {
    return "unknown edit: " + what;
  }
  if (!put_bytes(path, *after))
    return "cannot write " + name;
  // The edit becomes the new reference for "unchanged", which then tells whether the game touched
  // the file after it.
  snapshots_[name] = *after;
  return std::nullopt;
}

std::optional<std::string> SavesFolderHand::check(const std::string& name,
                                                  const std::vector<std::string>& words) {
  const std::optional<std::string> bytes = bytes_of(folder_ / name);
  // "unchanged" after this check means unchanged since this check.
  const std::optional<std::string> before =
      snapshots_.contains(name) ? snapshots_[name] : std::optional<std::string>();
  // The old snapshot is read before this line overwrites it. The new one is kept whatever the
  // check, and even if the check fails.
  snapshots_[name] = bytes;
  const std::string& what = words[0];
  if (what == "missing" && words.size() == 1)
    return bytes ? std::optional<std::string>(name + " is there") : std::nullopt;
  if (what == "exists" && words.size() == 1)
    return bytes ? std::nullopt : std::optional<std::string>(name + " is not there");
  if (what == "unchanged" && words.size() == 1)
    return bytes == before ? std::nullopt : std::optional<std::string>(name + " was changed");
  if (!bytes)
    return "no file " + name;
  if (what == "has" && words.size() == 2) {
    if (bytes->find(words[1]) != std::string::npos)
      return std::nullopt;
    return name + " holds no \"" + shown(words[1]) + "\"; it holds:\n" + shown(*bytes);
  }
  if (what == "lacks" && words.size() == 2) {
    if (bytes->find(words[1]) == std::string::npos)
      return std::nullopt;
    return name + " holds \"" + shown(words[1]) + "\"";
  }
  if (what == "same-as" && words.size() == 2) {
    // The file itself is known to exist here, so a missing OTHER counts as a difference.
    if (bytes == bytes_of(folder_ / words[1]))
      return std::nullopt;
    return name + " differs from " + words[1];
  }
  if (what == "sealed" && words.size() == 2) {
    const SealCheck checked = check_text(*bytes);
    const auto* valid = std::get_if<seal_check::Valid>(&checked);
    if (!valid)
      return name + " is no sealed save";
    if (valid->edited)
      return name + " differs from what it seals";
    // Compared as text, so the script must write the count in plain decimal: "2" matches and "02"
    // does not.
    if (std::to_string(valid->strikes) != words[1])
      return name + " seals " + std::to_string(valid->strikes) + " strikes";
    // Once the CR LF pairs are taken out, any LF that remains stood alone: "a\r\nb\n" leaves
    // "ab\n" and fails.
    if (!bytes->ends_with("\r\n") || bytes->find("\r\n") == std::string::npos ||
        replaced_all(*bytes, "\r\n", "").find('\n') != std::string::npos)
      return name + " is not written with CR LF line ends";
    return std::nullopt;
  }
  return "unknown check: " + what;
}

}  // namespace tinbrawl::sim
