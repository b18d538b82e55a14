// A program directory of its own for one test or benchmark, so that nothing is written into
// the build's: zorv linked from the build, the build's compiled data (when there is any), an
// empty zorv.ini, and the registration written for a private bus.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace kes::test {

struct ProcessResult {
  int exitCode = -1;  // -1: did not end in time (it was killed) or did not start
  QString out, err;
};

// Runs `program` with `arguments` to its end (at most `timeoutMs`, then it is killed).
ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs = 20000);

class TestProgramDir {
 public:
  // Makes `root`/`folder` (the folder name may hold blanks, as a user's may).
  explicit TestProgramDir(const std::filesystem::path& root,
                          const std::string& folder = "program dir");

  const std::filesystem::path& path() const { return path_; }
  QString zorv() const;
  // XDG_DATA_HOME for registration: `root`/xdg.
  const std::filesystem::path& dataHome() const { return dataHome_; }
  // The folder the session bus reads service files from.
  std::filesystem::path serviceDir() const { return dataHome_ / "dbus-1" / "services"; }
  // Runs `zorv -RegServer` with dataHome() as XDG_DATA_HOME; true on success.
  bool registerServer() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path dataHome_;
};

// The build's program directory (kes-lookup, data/).
std::filesystem::path buildProgramDir();

}  // namespace kes::test
