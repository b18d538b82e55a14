/*
 * Tests StickyNoteDialog over a StickyNoteStore in the fixture's personal folder, with
 * descriptions from a fixed table of four codes. The tests check what a new or existing note shows
 * and how Assign parses and filters the Enter Codes box. They also check that UnAssign only queues
 * until OK, what OK writes to the master and map files, and that a global store leaves both files
 * untouched.
 */
#include "userdata/sticky_note_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class StickyNoteDialogTest : public UserDataTest {
 protected:
  StickyNoteDialogTest() { std::filesystem::create_directories(folder); }
  // Each call builds a fresh store over the same folder; only the four listed codes have
  // descriptions, so any other code, such as 12345, is rejected by Assign.
  StickyNoteStore store(bool global = false) {
    return StickyNoteStore(folder, global,
                           test::tableDescriptions({{"99213", "Office visit"},
                                                    {"99214", "Office visit, longer"},
                                                    {"V01.1#", "Pedestrian"},
                                                    {"250.00", "Diabetes"}}));
  }
  // The files are read raw so the tests compare exact bytes, CR LF endings included.
  std::string master() const { return kes::test::TempDir::read(folder + "/stickynotesmaster.dat"); }
  std::string map() const { return kes::test::TempDir::read(folder + "/stickynotesmap.dat"); }
  static std::vector<std::string> keys(const StickyNoteDialog& dialog) {
    std::vector<std::string> out;
    for (const auto& a : dialog.assigned()) out.push_back(a.key);
    return out;
  }

  std::string folder = file("userdata/SINGLEUSER");
};

TEST_F(StickyNoteDialogTest, NewNoteIsWrittenOnOk) {
  StickyNoteStore notes = store();
  // The key "V01.1#" is shown as the code "V01.1", and in an empty folder the first identifier is
  // "1".
  StickyNoteDialog dialog(notes, "V01.1#", "NONE", true);
  EXPECT_EQ(dialog.caption(), "View Personal Sticky Note");
  EXPECT_TRUE(dialog.editable());
  EXPECT_EQ(dialog.selectedCode(), "V01.1");
  EXPECT_EQ(dialog.identifier(), "1");
  EXPECT_EQ(dialog.date(), todayNoteDate());
  ASSERT_EQ(dialog.assigned().size(), 1u);
  EXPECT_EQ(dialog.assigned()[0].key, "V01.1#");
  EXPECT_EQ(dialog.assigned()[0].description, "Pedestrian");

  dialog.name = "n";
  dialog.text = "a\nb";
  dialog.ok();
  // The text's line feed is written as the byte 0x1f; the literal is split because "\x1fb" would
  // read the "b" as a further hex digit.
  EXPECT_EQ(master(), "1^" + todayNoteDate() + "^n^a\x1f" "b\r\n");
  EXPECT_EQ(map(), "V01.1#=1\r\n");
}

TEST_F(StickyNoteDialogTest, AssignReadsEveryPieceAndReportsDuplicatesAndUnknownCodes) {
  StickyNoteStore notes = store();
  StickyNoteDialog dialog(notes, "99213", "NONE", true);
  EXPECT_FALSE(StickyNoteDialog::assignEnabled("9"));
  EXPECT_TRUE(StickyNoteDialog::assignEnabled("99"));
  // Traced: "99214" and "250.00" are added, the empty line is skipped, and "99213" is the note's
  // own code, so it is a duplicate. "v01.1#" is uppercased and added, "12345" has no description,
  // the ",," pieces are empty, and the last "99214" is a duplicate.
  dialog.assignCodes("99214, 250.00\r\n\r\n99213,v01.1#,12345,,\n99214");
  EXPECT_EQ(keys(dialog), (std::vector<std::string>{"99213", "99214", "250.00", "V01.1#"}));
  EXPECT_EQ(sink.texts(), (std::vector<std::string>{"99213 already exists for this sticky note.",
                                                    "12345 entered is invalid.",
                                                    "99214 already exists for this sticky note."}));
  dialog.ok();
  // One map line per code, written in key order with the new note's identifier.
  EXPECT_EQ(map(), "250.00=1\r\n99213=1\r\n99214=1\r\nV01.1#=1\r\n");
}

TEST_F(StickyNoteDialogTest, ExistingNoteOpensWithItsFieldsAndCodes) {
  StickyNoteStore notes = store();
  notes.load();
  // Each "NONE" call creates another note, so "first" gets identifier 1 and "second" gets 2.
  notes.addNoteToCode("99213", "first", "one\ntwo", "NONE");
  notes.addNoteToCode("99213", "second", "x", "NONE");
  // Maps a second code to note 2 only, so that note lists two codes.
  notes.assign("250.00", "2");
  notes.save();

  // The note dialog reads the files again.
  StickyNoteStore fresh = store();
  // A second store reads back what the first one saved.
  StickyNoteDialog byCode(fresh, "99213", "NONE", false);
  ASSERT_TRUE(byCode.found());
  EXPECT_EQ(byCode.identifier(), "1");
  EXPECT_EQ(byCode.name, "first");
  EXPECT_EQ(byCode.text, "one\ntwo");

  StickyNoteDialog byIdentifier(fresh, "99213", "2", false);
  ASSERT_TRUE(byIdentifier.found());
  EXPECT_EQ(byIdentifier.name, "second");
  EXPECT_EQ(keys(byIdentifier), (std::vector<std::string>{"250.00", "99213"}));

  StickyNoteDialog missing(fresh, "99999", "NONE", false);
  EXPECT_FALSE(missing.found());
}

TEST_F(StickyNoteDialogTest, UnassignIsAppliedOnOkAndTheNoteDateBecomesToday) {
  // Note 1 is mapped to two codes and carries an older date.
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1\r\n99214=1\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "1^01/01/2001^n^t\r\n");
  StickyNoteStore notes = store();
  StickyNoteDialog dialog(notes, "99213", "1", false);
  ASSERT_EQ(keys(dialog), (std::vector<std::string>{"99213", "99214"}));
  // Only the list changes now; the map line for 99214 waits for OK.
  dialog.unassignRows({1});
  EXPECT_EQ(keys(dialog), std::vector<std::string>{"99213"});
  EXPECT_TRUE(notes.hasNotes("99214"));  // queued only
  EXPECT_NE(master().find("1^01/01/2001^n^t"), std::string::npos);  // not an orphan yet

  // With no row selected the button returns the selected code after performing OK.
  EXPECT_EQ(dialog.stickyNotesButton(std::nullopt), "99213");  // performs OK
  EXPECT_EQ(map(), "99213=1\r\n");
  // Saving the note replaces its old date with today's.
  EXPECT_EQ(master(), "1^" + todayNoteDate() + "^n^t\r\n");
}

TEST_F(StickyNoteDialogTest, UnassigningTheCodeOfANewNoteLeavesNoNote) {
  StickyNoteStore notes = store();
  StickyNoteDialog dialog(notes, "99213", "NONE", true);
  // Both rows, including the note's own code, are unassigned; removals apply after assignments, so
  // OK leaves no map line and no note.
  dialog.assignCodes("99214");
  dialog.unassignRows({0, 1});
  EXPECT_TRUE(dialog.assigned().empty());
  dialog.ok();
  EXPECT_EQ(map(), "");
  EXPECT_EQ(notes.notesOfCode("").size(), 0u);
}

TEST_F(StickyNoteDialogTest, GlobalNotesAreReadOnly) {
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=4\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "4^01/01/2001^n^t\r\n");
  // Reads the same files as a global store.
  StickyNoteStore notes = store(true);
  StickyNoteDialog dialog(notes, "99213", "4", false);
  EXPECT_EQ(dialog.caption(), "View Global Sticky Note");
  EXPECT_FALSE(dialog.editable());
  // Assign and UnAssign are ignored because the dialog is not editable.
  dialog.assignCodes("99214");
  dialog.unassignRows({0});
  EXPECT_EQ(keys(dialog), std::vector<std::string>{"99213"});
  // OK only closes: the shared files keep their bytes and the note its date.
  dialog.text = "changed";
  EXPECT_TRUE(dialog.ok());
  EXPECT_EQ(master(), "4^01/01/2001^n^t\r\n");
  EXPECT_EQ(map(), "99213=4\r\n");
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
}  // namespace kes::userdata
