#include "userdata/upgrade_user_files.h"

#include <optional>

#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "userdata/bookmark_store.h"
#include "userdata/code_text.h"
#include "userdata/old_user_files.h"
#include "userdata/sticky_note_store.h"
#include "userdata/user_file_io.h"
#include "userdata/user_information.h"

namespace kes::userdata {

namespace {

constexpr std::string_view kOldBookmarkFile = "zorv.bmk";
constexpr std::string_view kOldStickyFile = "zorv.stk";

struct OldFile {
  bool found = false;  // false also when the user chose to go on without it
  std::string bytes;
};

std::string programDirWithoutSlash() {
  std::string dir = state().programDir;
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

// Looks in the source directory, then in the fallback directory. nullopt: the user answered
// No to going on without the file.
std::optional<OldFile> findOldFile(const std::string& sourceDir, const std::string& fallbackDir,
                                   std::string_view name) {
  const std::string path = sourceDir + "/" + std::string(name);
  if (std::optional<std::string> bytes = readFileBytes(path)) return OldFile{true, *bytes};
  if (!fallbackDir.empty()) {
    if (std::optional<std::string> bytes = readFileBytes(fallbackDir + "/" + std::string(name)))
      return OldFile{true, *bytes};
  }
  Answer answer = messages().show(
      "File " + path +
          " was not found.  The path specified may be wrong in the ini file.\nIf you continue, "
          "you will have no more chances to convert your bookmarks.  Do you want to continue?",
      "", Buttons::YesNo, Icon::Warning);
  if (answer != Answer::Yes) return std::nullopt;
  return OldFile{};
}

}  // namespace

void upgradeUserFiles(std::string_view login, const std::string& fallbackDirectory) {
  if (readSetting(keys::kNewInstall) == "0") return;
  if (readSetting(keys::kMigrateUserFiles) == "0") return;
  std::string sourceDir = readSetting(keys::kUpgradeSourceDir);
  if (sourceDir.empty()) sourceDir = programDirWithoutSlash();

  std::optional<OldFile> bookmarks = findOldFile(sourceDir, fallbackDirectory, kOldBookmarkFile);
  if (!bookmarks) return;
  std::optional<OldFile> notes = findOldFile(sourceDir, fallbackDirectory, kOldStickyFile);
  if (!notes) return;

  Answer go = messages().show(
      "The application is about to convert the old bookmarks and sticky notes to the new "
      "format.\nIf you cancel, the application will not have another chance for converting "
      "the files. Do you want to continue?",
      "", Buttons::YesNo, Icon::Question);
  if (go != Answer::Yes) {
    writeSetting(keys::kMigrateUserFiles, "0");
    return;
  }

  const std::string userDir = UserInformation().userDirectory(login);
  OldBookmarks old;
  if (bookmarks->found) {
    old = decodeOldBookmarks(bookmarks->bytes);
    if (!old.valid) {
      showMessage("Failed to convert bookmarks", "", Icon::Information);
      return;
    }
    if (old.unknownFormat) showMessage("Bookmark Error - Unkown file format.", "", Icon::Error);
  }
  MBookMark converted(userDir + "bookmark.dat", std::nullopt);
  converted.list(BM_PERSONAL) = std::move(old.bookmarks);
  // A conversion that could not be written is offered again rather than marked done.
  if (!converted.Save()) return;

  if (notes->found) {
    StickyNoteStore store(userDir, false, DescribeCode());
    store.load();
    for (const OldStickyNote& note : decodeOldStickyNotes(notes->bytes)) {
      // The old file stays and the conversion is offered again at the next start that
      // creates the user; going on would only repeat the failure for every note.
      if (!store.addNoteToCode(note.code, "", note.text, kRemovedNote)) return;
    }
  } else {
    showMessage("Failed to convert sticky notes", "", Icon::Information);
  }

  writeSetting(keys::kMigrateUserFiles, "0");
}

}  // namespace kes::userdata
