// A program directory, a settings file and an update server on 127.0.0.1 for one test.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/ini.h"
#include "settings/process_state.h"
#include "temp_dir.h"
#include "updates/data_updates.h"
#include "updates/staged_files.h"
#include "updates/testing/loopback_http_server.h"
#include "updates/testing/package_fixture.h"

namespace kes::updates::testing {

// Collects what the dialog's log box and progress bar would show.
class RecordingView final : public UpdateView {
 public:
  std::vector<std::string> lines;
  std::vector<int> progress;
  std::function<bool()> cancelWhen;  // asked by the client while it works
  void appendLog(std::string_view line) override { lines.emplace_back(line); }
  void clearLog() override { lines.clear(); }
  void setProgress(int percent) override { progress.push_back(percent); }
  bool cancelRequested() override { return cancelWhen && cancelWhen(); }
  bool shows(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

class UpdateEnv {
 public:
  UpdateEnv() {
    std::filesystem::create_directories(dir / "data");
    kes::initProcessState(dir.path().string() + "/");
    settings = kes::state().settingsPath;
    setting("ServerName", server.baseUrl());
    setting("NoProxy", "*");  // only ever 127.0.0.1, never a proxy
    setting("PublicKey", key.publicKey);
  }

  void setting(const char* key, const std::string& value) {
    writeIniString("DATAUPDATES", key, value, settings);
  }
  std::string setting(const char* key) const {
    return readIniString("DATAUPDATES", key, "", settings);
  }

  // Serves `body` at `path` below the update folder.
  void serve(const std::string& path, std::string body, int status = 200,
             std::vector<std::string> headers = {}) {
    serve(path, Answer{status, std::move(body), std::move(headers)});
  }
  void serve(const std::string& path, Answer answer) {
    server.answer(std::string("/") + kPathPrefix + path, std::move(answer));
  }

  void manifest(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    serve("manifest_zorv.txt", text);
  }

  // Serves `bytes` at `path` with a valid signature for package `id`.
  void serveSigned(const std::string& path, const std::string& bytes, const std::string& id) {
    serve(path, bytes);
    serve(path + ".sig", signBytes(bytes, path, id, key));
  }

  // Serves a signed package of `files` and their manifest (and its signed versions file) and
  // returns its manifest line.
  std::string publish(const std::string& id, const std::string& packagePath,
                      const std::vector<TarEntry>& files, const std::string& versionsPath = "",
                      const std::string& versions = "", int size = 300) {
    std::string package = makeTarXz(withManifest(files));
    serve(packagePath, package);
    serve(packagePath + ".sig", signBytes(package, packagePath, id, key));
    if (!versionsPath.empty()) {
      serve(versionsPath, versions);
      serve(versionsPath + ".sig", signBytes(versions, versionsPath, id, key));
    }
    return id + "^16^X^Name " + id + "^Description^" + packagePath + "^" + versionsPath + "^" +
           std::to_string(size);
  }

  DataUpdates client(const std::string& productVersion = "Version 2013.3.001") {
    return DataUpdates(view, "SN-0042", ClientVariant::Zorv, kProductVariant, productVersion,
                       settings);
  }

  std::string log() const { return kes::test::TempDir::read(dir / kUpdateLog); }
  std::filesystem::path staged(const std::string& name) const { return dir / kStagingDir / name; }

  // Files in the staging folder apart from its log and its record of verified files.
  std::vector<std::string> stagedFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / kStagingDir)) {
      std::string n = e.path().filename().string();
      if (n != "DataUpdates.log" && n != kStagedManifest) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  kes::test::TempDir dir;
  LoopbackHttpServer server;
  KeyPair key = generateKeyPair();
  RecordingView view;
  std::string settings;
};

}  // namespace kes::updates::testing
