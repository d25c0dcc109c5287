// What a player's disk can put in place of any file the program reads or writes: a folder, a FIFO,
// a socket, a link to a device that never ends, a huge sparse file, a link planted at a ".new"
// name. Each case runs in a child process with a deadline, so that a hang fails the test instead
// of stopping it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "files/files.h"
#include "saves/key_map_file.h"
#include "saves/recording_file_attributes.h"
#include "saves/records_book.h"
#include "saves/sample_save.h"
#include "saves/seal.h"
#include "saves/settings.h"
#include "saves/slots.h"
#include "saves/temp_folder.h"
#include "sound/group_table.h"
#include "speech/speech_libraries.h"
#include "update/file_system.h"
#include "update/manual.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// Failed means the check returned false, Crashed that the child ended in some other way than by
// exiting, and Hung that time ran out, whether the parent or the child's own alarm noticed it.
enum class Outcome { Passed, Failed, Crashed, Hung };

const char* describe(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed:
      return "passed";
    case Outcome::Failed:
      return "ran, with the wrong result";
    case Outcome::Crashed:
      return "crashed";
    case Outcome::Hung:
      return "hung";
  }
  return "?";
}

// Runs the check in a child process; one that has not finished after `seconds` is killed.
Outcome in_child(const std::function<bool()>& check, double seconds = 20) {
  // The child works on a copy of the parent's memory but on the same disk: limits and signal
  // settings made in the check end with it, while files it writes can be examined by the parent
  // afterwards.
  const pid_t child = ::fork();
  // Only the exit status carries the result back, so a GoogleTest failure raised inside the check
  // would not reach the parent. _exit skips the exit handlers and static destructors inherited
  // from the test program. The alarm, one second past the deadline (21 for 20), ends the child
  // even if the parent no longer watches it.
  if (child == 0) {
    // Memory that grows without end is a failure here, not a machine brought to its knees.
    ::alarm(static_cast<unsigned>(seconds) + 1);
    ::_exit(check() ? 0 : 1);
  }
  if (child < 0)
    return Outcome::Crashed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so this polls about every 10 ms
  // until there is a status to read or the deadline passes.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    // SIGKILL cannot be caught or ignored. The second waitpid blocks until the child is really
    // gone, so no zombie is left and nothing still writes to the folder when the caller goes on.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return Outcome::Hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // This has to come before the WIFEXITED test, which would count a death by the child's own alarm
  // as a crash.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return Outcome::Hung;
  if (!WIFEXITED(status))
    return Outcome::Crashed;
  return WEXITSTATUS(status) == 0 ? Outcome::Passed : Outcome::Failed;
}

enum class Planted { Folder, Fifo, Socket, LinkToDevZero, LinkToFolder, HugeSparseFile };

const char* describe(Planted planted) {
  switch (planted) {
    case Planted::Folder:
      return "a folder";
    case Planted::Fifo:
      return "a FIFO";
    case Planted::Socket:
      return "a socket";
    case Planted::LinkToDevZero:
      return "a link to /dev/zero";
    case Planted::LinkToFolder:
      return "a link to a folder";
    case Planted::HugeSparseFile:
      return "a huge sparse file";
  }
  return "?";
}

// Listed by hand: a new Planted value is tried by the read test only once it is added here as
// well.
constexpr Planted EVERY_PLANT[] = {Planted::Folder,       Planted::Fifo,
                                   Planted::Socket,       Planted::LinkToDevZero,
                                   Planted::LinkToFolder, Planted::HugeSparseFile};

// Expects nothing at the path yet. A failed ASSERT returns from this function only, so the failure
// is recorded but the calling test carries on.
void plant(Planted planted, const fs::path& at, uint64_t huge_size) {
  fs::create_directories(at.parent_path());
  switch (planted) {
    case Planted::Folder:
      // The inner folder keeps the planted one from being empty, so neither a plain remove nor a
      // rename over it can succeed.
      fs::create_directories(at / "inside");
      break;
    case Planted::Fifo:
      // Opening a FIFO for reading normally blocks until someone opens it for writing, which
      // nobody does here.
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
      break;
    case Planted::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // sun_path is a short fixed array (108 bytes on Linux). "Less than" leaves room for the
      // closing zero that strcpy writes, so a long temporary path fails here instead of
      // overrunning it.
      ASSERT_LT(at.native().size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, at.c_str());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      // bind creates the socket file, which stays on the disk after the descriptor is closed, with
      // nothing listening behind it.
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
    case Planted::LinkToDevZero:
      // Reading this link gives zeros without end, so a reader that waits for the end of the file
      // would never finish.
      fs::create_symlink("/dev/zero", at);
      break;
    case Planted::LinkToFolder:
      fs::create_directory_symlink(fs::temp_directory_path(), at);
      break;
    case Planted::HugeSparseFile:
      // The first bytes are ordinary text; resize_file then extends the file with a hole that
      // reads as zeros and takes next to no disk space where the file system supports sparse
      // files.
      write_bytes(at, "Tinbrawl settings\nseal=");
      fs::resize_file(at, huge_size);
      break;
  }
}

constexpr uint64_t GIBIBYTE = 1024 * MEBIBYTE;

// Every file the program reads, with what the program must make of one it cannot read.
struct ReadCase {
  const char* name;
  fs::path (*where)(const fs::path& game);
  // Used for HugeSparseFile alone; the other plants ignore it.
  uint64_t huge_size;
  // Runs in the child after the planting and returns true when the program answered as it should.
  bool (*unreadable_outcome)(const fs::path& game);
};

fs::path saves_of(const fs::path& game) {
  return game / "My saves";
}

const ReadCase READ_CASES[] = {
    {"Settings.txt", [](const fs::path& game) { return saves_of(game) / "Settings.txt"; }, GIBIBYTE,
     [](const fs::path& game) { return load_settings(saves_of(game)) == Settings{}; }},
    {"Keys.txt", [](const fs::path& game) { return saves_of(game) / "Keys.txt"; }, GIBIBYTE,
     [](const fs::path& game) { return load_key_map(saves_of(game)) == KeyMap{}; }},
    {"Records.txt", [](const fs::path& game) { return saves_of(game) / "Records.txt"; }, GIBIBYTE,
     [](const fs::path& game) {
       // Something does lie at the path, yet what cannot be read has to count as Missing and give
       // a default book.
       const RecordsRead read = load_records(saves_of(game));
       return read.file == RecordsFile::Missing && read.book == RecordsBook{};
     }},
    {"Slot 1.txt", [](const fs::path& game) { return slot_file(saves_of(game), 1); }, 6 * GIBIBYTE,
     [](const fs::path& game) {
       RecordingFileAttributes attributes;
       // The summary and the load are separate readers of the same file, and both have to call the
       // slot empty.
       return std::holds_alternative<slot_summary::Empty>(summarize_slot(saves_of(game), 1)) &&
              std::holds_alternative<load_result::Empty>(load_slot(saves_of(game), 1, attributes));
     }},
    {"Slot 1 backup.dat", [](const fs::path& game) { return backup_file(saves_of(game), 1); },
     GIBIBYTE,
     [](const fs::path& game) {
       // The slot's own file is sound: the list and the load go by it alone.
       write_bytes(slot_file(saves_of(game), 1), file_text(body_text(sample_save(), 0)));
       RecordingFileAttributes attributes;
       const SlotSummary summary = summarize_slot(saves_of(game), 1);
       const LoadResult loaded = load_slot(saves_of(game), 1, attributes);
       const auto* data = std::get_if<load_result::Loaded>(&loaded);
       // Comparing the whole save shows that nothing from the planted backup got into it. The null
       // test comes first because get_if gives null for any result other than Loaded.
       return std::holds_alternative<slot_summary::Summary>(summary) && data &&
              data->data == sample_save();
     }},
    {"sounds.dat", [](const fs::path& game) { return game / "sounds.dat"; }, 6 * GIBIBYTE,
     [](const fs::path& game) { return load_group_table(game).empty(); }},
    {"manual.html", [](const fs::path& game) { return game / "manual.html"; }, GIBIBYTE,
     [](const fs::path& game) {
       // Not the built-in copy, so it is written again; only a folder with something inside
       // cannot be replaced, and is then handed to the browser as it is.
       StandardFileSystem files;
       const std::optional<fs::path> manual = ensure_manual(game, files);
       // symlink_status looks at the name itself, so a link to a folder does not take this branch:
       // it has to be replaced by the real manual like the remaining plants.
       if (fs::is_directory(fs::symlink_status(game / "manual.html")))
         return manual.has_value();
       return manual && read_file(*manual, GAME_FOLDER_READ_LIMIT) == built_in_manual();
     }},
    {"prism.dll", [](const fs::path& game) { return game / "prism.dll"; }, GIBIBYTE,
     [](const fs::path& game) {
       const std::string copy = "MZ prism";
       // The enum value serves as the index, so the order of SPEECH_FILES has to match SpeechFile.
       const FileState state = bring_up_to_date(
           game, SPEECH_FILES[static_cast<size_t>(SpeechFile::PrismLibrary)], copy);
       if (fs::is_directory(fs::symlink_status(game / "prism.dll")))
         return state == FileState::NotReplaced;
       return state == FileState::Replaced && read_bytes(game / "prism.dll") == copy;
     }},
};

TEST(HostileFiles, WhatCannotBeReadIsTreatedAsUnreadableWithoutHangingOrCrashing) {
  // Eight files times six plants make 48 children, each with its own folder, so that nothing left
  // by one pair can affect the next.
  for (const ReadCase& c : READ_CASES) {
    for (const Planted planted : EVERY_PLANT) {
      TempFolder game;
      const fs::path where = c.where(game.path());
      // Planting is done in the parent, where a failed ASSERT is reported; in the child it would
      // be lost.
      plant(planted, where, c.huge_size);
      const Outcome outcome = in_child([&] { return c.unreadable_outcome(game.path()); });
      EXPECT_EQ(outcome, Outcome::Passed)
          << c.name << " as " << describe(planted) << ": " << describe(outcome);
    }
  }
}

TEST(HostileFiles, ALinkToARegularFileIsReadThrough) {
  TempFolder game;
  fs::create_directories(saves_of(game.path()));
  write_bytes(game / "elsewhere.txt", "Tinbrawl settings\nvolume=3\n");
  fs::create_symlink(game / "elsewhere.txt", saves_of(game.path()) / "Settings.txt");
  // A volume of 3 can only have come through the link, and the file is accepted although it has no
  // seal line.
  EXPECT_EQ(load_settings(saves_of(game.path())).volume, 3u);
}

// Every writer of the program, with the ".new" name it writes first.
struct WriteCase {
  const char* name;
  const char* temporary;  // in the game folder
  bool (*write)(const fs::path& game);
  const char* written;  // the file that must then be a regular file
};

const WriteCase WRITE_CASES[] = {
    {"settings", "My saves/Settings.txt.new",
     [](const fs::path& game) {
       return save_settings(Settings{}, saves_of(game)) == WriteResult::Written;
     },
     "My saves/Settings.txt"},
    {"the keys", "My saves/Keys.txt.new",
     [](const fs::path& game) {
       return save_key_map(KeyMap{}, saves_of(game)) == WriteResult::Written &&
              load_key_map(saves_of(game)) == KeyMap{};
     },
     "My saves/Keys.txt"},
    {"the records", "My saves/Records.txt.new",
     [](const fs::path& game) {
       // A value other than the default makes the comparison below tell a book really read back
       // from the empty one that an unreadable file gives.
       RecordsBook book;
       book.games_played = 3;
       return save_records(book, saves_of(game)) == WriteResult::Written &&
              load_records(saves_of(game)).book == book;
     },
     "My saves/Records.txt"},
    {"a slot", "My saves/Slot 1.txt.new",
     [](const fs::path& game) {
       RecordingFileAttributes attributes;
       return save_into_slot(saves_of(game), 1, sample_save(), attributes) == WriteResult::Written;
     },
     "My saves/Slot 1.txt"},
    {"a slot's backup", "My saves/Slot 1 backup.dat.new",
     [](const fs::path& game) {
       // One save writes both the slot and its backup. This row repeats the one above with the
       // link at the backup's temporary name, then checks the seal of the backup that results.
       RecordingFileAttributes attributes;
       return save_into_slot(saves_of(game), 1, sample_save(), attributes) ==
                  WriteResult::Written &&
              std::holds_alternative<seal_check::Valid>(check_file(backup_file(saves_of(game), 1)));
     },
     "My saves/Slot 1 backup.dat"},
    {"the manual", "manual.html.new",
     [](const fs::path& game) {
       StandardFileSystem files;
       return ensure_manual(game, files) == game / "manual.html" &&
              read_bytes(game / "manual.html") == built_in_manual();
     },
     "manual.html"},
    {"a speech library", "prism.dll.new",
     [](const fs::path& game) {
       // Replaced is the expected answer even when no prism.dll was there before.
       return bring_up_to_date(game, SPEECH_FILES[static_cast<size_t>(SpeechFile::PrismLibrary)],
                               "MZ prism") == FileState::Replaced;
     },
     "prism.dll"},
    {"a licence, written in place", "Prism licenses.txt",
     [](const fs::path& game) {
       // Written without a ".new" step, so here the link lies at the final name itself and has to
       // give way to a regular file.
       return bring_up_to_date(game, SPEECH_FILES[static_cast<size_t>(SpeechFile::PrismLicenses)],
                               "Mozilla Public License\n") == FileState::Replaced;
     },
     "Prism licenses.txt"},
};

TEST(HostileFiles, ALinkPlantedWhereAFileIsWrittenIsReplacedNotFollowed) {
  for (const WriteCase& c : WRITE_CASES) {
    TempFolder outside;
    TempFolder game;
    fs::create_directories(saves_of(game.path()));
    const fs::path victim = outside / "victim.txt";
    write_bytes(victim, "not the game's to write");
    // create_symlink makes no parent folders, which is why the saves folder is created first.
    fs::create_symlink(victim, game / c.temporary);

    EXPECT_EQ(in_child([&] { return c.write(game.path()); }), Outcome::Passed) << c.name;
    EXPECT_EQ(read_bytes(victim), "not the game's to write") << c.name;
    // Without symlink_status the test would follow a link left at this name and pass because the
    // victim is a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game / c.written))) << c.name;
    // The licence row is left out, since its temporary name is also the finished file and has to
    // exist.
    if (std::string_view(c.temporary).ends_with(".new")) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(game / c.temporary))) << c.name;
    }
  }
}

TEST(HostileFiles, WhateverLiesAtANewNameIsClearedWithoutHanging) {
  // A folder with something inside cannot be cleared without losing what it holds.
  for (const Planted planted : {Planted::Fifo, Planted::Socket, Planted::LinkToDevZero,
                                Planted::LinkToFolder, Planted::HugeSparseFile}) {
    // Five plants times eight writers make 40 children. For the licence, the plant lies where the
    // finished file belongs.
    for (const WriteCase& c : WRITE_CASES) {
      TempFolder game;
      plant(planted, game / c.temporary, GIBIBYTE);
      const Outcome outcome = in_child([&] { return c.write(game.path()); });
      EXPECT_EQ(outcome, Outcome::Passed)
          << c.name << " with " << describe(planted) << ": " << describe(outcome);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game / c.written)))
          << c.name << " with " << describe(planted);
    }
  }
}

// Only a folder itself is synced: a file or a link (even one to a folder) is not opened as one.
TEST(HostileFiles, OnlyAFolderItselfIsSynced) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "real");
  ASSERT_EQ(write_file(folder / "real" / "Settings.txt", "x\n"), WriteResult::Written);
  std::filesystem::create_directory_symlink(folder / "real", folder / "link");
  // The same folder is synced by its real path and refused through the link, so the answer depends
  // on the path given and not just on where it leads.
  EXPECT_TRUE(sync_folder(folder / "real"));
  EXPECT_FALSE(sync_folder(folder / "real" / "Settings.txt"));
  EXPECT_FALSE(sync_folder(folder / "link"));
}

TEST(HostileFiles, AWriteThatRunsOutOfRoomFailsAndLeavesTheOldFile) {
  TempFolder folder;
  const fs::path path = folder / "Settings.txt";
  ASSERT_EQ(write_file(path, "old\n"), WriteResult::Written);
  const Outcome outcome = in_child([&] {
    // A limit on the size of files stands in for a full disk: the first write stops short at
    // it, the next one fails.
    ::signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes are to be written and 100 fit. By default SIGXFSZ would kill the child and show
    // as a crash; ignored, it lets write return an error that write_file can report. The limit is
    // set in the child because it would otherwise bind the rest of the test program.
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return false;
    return write_file(path, std::string(1000, 'x')) == WriteResult::Failed;
  });
  EXPECT_EQ(outcome, Outcome::Passed) << describe(outcome);
  // write_file stores "\n" as "\r\n", so this is the first write unchanged.
  EXPECT_EQ(read_bytes(path), "old\r\n");
  // The cut-off temporary file has to be removed as well, not just kept from replacing the old
  // one.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Settings.txt.new")));
}

}  // namespace
}  // namespace tinbrawl
