// kes: looks codes up in the compiled data of a program directory.
//   kes [--dir DIR] COMMAND [ARGS...]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "settings/process_state.h"
#include "startup.h"

namespace {

// The directory holding this executable: the program directory unless --dir says otherwise.
std::string executableDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

void printUsage(std::FILE* to) {
  std::fprintf(to, "usage: kes [--dir DIR] COMMAND [ARGS...]\n\n");
  std::fprintf(to, "  --dir DIR   program directory (with data/ and zorv.ini); default: the\n");
  std::fprintf(to, "              directory of this executable\n\ncommands:\n");
  for (const auto& c : kes::tool::commands())
    std::fprintf(to, "  %-8s %s\n", c.name.c_str(), c.usage.c_str());
  std::fprintf(to, "\nexit status: 0 done, 1 not found or failed, 2 usage, %d data unusable\n",
               kes::tool::kExitDataUnusable);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--dir") {  // before or after the command
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kes: --dir needs a directory\n");
        return 2;
      }
      dir = argv[++i];
    } else if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else if (!rest.empty()) {
      rest.push_back(arg);
    } else if (arg == "--help" || arg == "-h" || arg == "help") {
      printUsage(stdout);
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "kes: unknown option %s\n\n", arg.c_str());
      printUsage(stderr);
      return 2;
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.empty()) {
    printUsage(stderr);
    return 2;
  }
  const kes::tool::Command* command = kes::tool::findCommand(rest[0]);
  if (!command) {
    std::fprintf(stderr, "kes: unknown command %s\n\n", rest[0].c_str());
    printUsage(stderr);
    return 2;
  }
  if (dir.empty()) dir = executableDir();
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "kes: %s is not a directory\n", dir.c_str());
    return 2;
  }

  kes::initProcessState(dir);
  const std::vector<std::string> args(rest.begin() + 1, rest.end());
  if (!command->readsData) return command->run(args);
  kes::tool::OpenedData data;
  if (int status = kes::tool::openData(data)) return status;
  int code = command->run(args);
  g_index = nullptr;
  g_codeSeq = nullptr;
  return code;
}
