/*
 * Builds a program directory for each test around a linked zorv. Programs run to their end while
 * the Qt event loop keeps turning, so a program that calls a service of the test process is not
 * stalled.
 */
#include "program_dir.h"

#include <QProcess>
#include <QTest>
#include <fstream>
#include <system_error>

namespace kes::test {
namespace fs = std::filesystem;

fs::path buildProgramDir() { return KES_TEST_PROG_DIR; }

ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  ProcessResult result;
  // A program that does not start within 5 seconds gives the default result: exit code -1 and no
  // output.
  if (!process.waitForStarted(5000)) return result;
  // The event loop keeps running: the program may be calling a service of this process.
  if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
    // A program still running at the deadline is killed, and its result keeps exit code -1.
    process.kill();
    process.waitForFinished(2000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    // Only a normal exit sets the code; a crash leaves -1.
    result.exitCode = process.exitCode();
  }
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

TestProgramDir::TestProgramDir(const fs::path& root, const std::string& folder)
    : path_(root / folder), dataHome_(root / "xdg") {
  fs::create_directories(path_);
  std::error_code ec;
  // A hard link is instant; /proc/self/exe then names this folder, which makes it the
  // program directory.
  fs::create_hard_link(buildProgramDir() / "zorv", path_ / "zorv", ec);
  // When the hard link fails, for example across file systems, the binary is copied instead.
  if (ec) fs::copy_file(buildProgramDir() / "zorv", path_ / "zorv", ec);
  // data/ is a symlink to the build's folder, so it is shared and not copied; a failure is ignored
  // through ec.
  if (fs::is_directory(buildProgramDir() / "data"))
    fs::create_directory_symlink(buildProgramDir() / "data", path_ / "data", ec);
  // Creates zorv.ini empty, or truncates it to empty if it already exists.
  std::ofstream(path_ / "zorv.ini");
}

QString TestProgramDir::zorv() const { return QString::fromStdString((path_ / "zorv").string()); }

bool TestProgramDir::registerServer() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome_.string()));
  return runProgram(zorv(), {"-RegServer"}, environment).exitCode == 0;
}

}  // namespace kes::test
