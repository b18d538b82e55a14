// kes-window [--dir DIR] [--mode N] [--demo] [TEXT]: the lookup window as a user sees it.
// It prints the chosen code and description on OK. With --demo it runs without a person:
// it searches, selects the first billable result, writes a screenshot and confirms.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <string>

#include "codes/code_seq.h"
#include "lookup/windows/lookup_demo.h"
#include "lookup/windows/lookup_dialog.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "ui/qt_message_sink.h"
#include "ui/text_codec.h"

namespace {

struct Options {
  QString dir;
  int mode = 10;
  bool demo = false;
  QString text;
};

// The off-screen platform says on every window that it cannot pass size hints on; that is
// nothing a user of the demo needs to read.
QtMessageHandler standardHandler = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (standardHandler) standardHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Qt wants a private runtime folder; without a session (a terminal, a build) there is none.
void ensureRuntimeDir() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QString dir = QDir::temp().filePath(QStringLiteral("kes-runtime-%1").arg(getuid()));
  QDir().mkpath(dir);
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

int usage() {
  std::fprintf(stderr, "usage: kes-window [--dir DIR] [--mode N] [--demo] [TEXT]\n");
  return 2;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) o.dir = QString::fromLocal8Bit(argv[++i]);
    else if (arg == "--mode" && i + 1 < argc) o.mode = std::atoi(argv[++i]);
    else if (arg == "--demo") o.demo = true;
    else if (!arg.empty() && arg[0] == '-') return false;
    else o.text = o.text.isEmpty() ? QString::fromLocal8Bit(argv[i]) : o.text + ' ' + QString::fromLocal8Bit(argv[i]);
  }
  return o.mode >= 1 && o.mode <= 10;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return usage();
  const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") standardHandler = qInstallMessageHandler(quietOffscreen);
  ensureRuntimeDir();
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Kestrix"));

  const QString dir = options.dir.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()
                                            : QDir(options.dir).absolutePath();
  kes::initProcessState(QDir::toNativeSeparators(dir).toStdString() + "/");
  QDir::setCurrent(dir);
  if (!QFileInfo::exists(dir + "/data/mdix.idx")) {
    std::fprintf(stderr, "kes-window: no data folder in %s (run `make data`)\n", qPrintable(dir));
    return 1;
  }
  // Without a person, messages go to standard error instead of boxes nobody can close.
  std::unique_ptr<kes::ui::QtMessageSink> sink;
  if (!options.demo) sink = std::make_unique<kes::ui::QtMessageSink>();
  auto codeSeq = std::make_unique<CodeSeq>();
  g_codeSeq = codeSeq.get();
  auto index = std::make_unique<TIndex>();
  g_index = index.get();

  int status = 0;
  {
    kes::lookup::MBaseDialog dialog(options.mode);
    if (sink) sink->setOwner(&dialog);
    if (options.demo) {
      status = kes::lookup::runDemo(dialog, options.text.isEmpty() ? QStringLiteral("diabetes with foot ulcer")
                                                                   : options.text);
    } else {
      dialog.setInitialText(options.text);
      if (dialog.exec() == QDialog::Accepted)
        std::printf("%s\t%s\n", qPrintable(dialog.chosenCode()), dialog.chosenDescription().toUtf8().constData());
    }
  }
  g_index = nullptr;
  g_codeSeq = nullptr;
  return status;
}
