// A program directory for window tests, screenshots and benchmarks: a fresh temporary folder
// whose data/ is the compiled data of the build, so that the windows read the real code
// books while everything they write (preferences, window positions, logs) stays in the
// temporary folder. Opens the master store and the CPT sequence as the program does.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "codes/code_seq.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::lookup::testing {

class ProgramEnv {
 public:
  // `compiledProgDir`: the build's program directory (holding data/).
  explicit ProgramEnv(const QString& compiledProgDir) : dir_(temporaryTemplate()) {
    const QString data = QDir(compiledProgDir).absoluteFilePath(QStringLiteral("data"));
    ok_ = dir_.isValid() && QFile::exists(data + QStringLiteral("/mdix.idx")) &&
          QFile::link(data, dir_.filePath(QStringLiteral("data")));
    if (!ok_) return;
    initProcessState(dir_.path().toStdString() + "/");
    seq_ = std::make_unique<CodeSeq>();
    index_ = std::make_unique<TIndex>();
    previousSeq_ = g_codeSeq;
    previousIndex_ = g_index;
    g_codeSeq = seq_.get();
    g_index = index_.get();
  }
  ~ProgramEnv() {
    if (!ok_) return;
    g_index = previousIndex_;
    g_codeSeq = previousSeq_;
  }
  ProgramEnv(const ProgramEnv&) = delete;
  ProgramEnv& operator=(const ProgramEnv&) = delete;

  // False when the build has no compiled data (run `make data`).
  bool ok() const { return ok_; }
  QString path() const { return dir_.path(); }

 private:
  // Under the tests' own temporary folder when the test run names one.
  static QString temporaryTemplate() {
    const QString base = qEnvironmentVariable("KES_TEST_TMP");
    if (base.isEmpty() || !QDir().mkpath(base)) return QDir::tempPath() + QStringLiteral("/kes-window-XXXXXX");
    return base + QStringLiteral("/kes-window-XXXXXX");
  }

  QTemporaryDir dir_;
  bool ok_ = false;
  std::unique_ptr<CodeSeq> seq_;
  std::unique_ptr<TIndex> index_;
  CodeSeq* previousSeq_ = nullptr;
  TIndex* previousIndex_ = nullptr;
};

}  // namespace kes::lookup::testing
