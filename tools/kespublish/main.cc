// kespublish: creates the signing key of an update server and publishes data packages.
#include <CLI/CLI.hpp>
#include <iostream>

#include "publisher.h"

// Exactly one subcommand is required. Both subcommands bind --secret-key to the same keyFile, and
// only one of them is ever parsed.
int main(int argc, char** argv) {
  CLI::App app{"Publishes signed data updates for any static web server"};
  app.require_subcommand(1);

  std::string keyFile;
  CLI::App* keygen = app.add_subcommand("keygen", "create a signing key pair");
  keygen->add_option("--secret-key", keyFile, "file for the secret key (never overwritten)")
      ->required();

  kespublish::PublishRequest request;
  std::string manifest;
  CLI::App* pack = app.add_subcommand("package", "publish data files as a signed package");
  pack->add_option("--data", request.dataDir, "the compiled data folder")->required();
  pack->add_option("--file", request.files, "a data file to include (default: all)");
  pack->add_option("--secret-key", keyFile, "the secret key file")->required();
  pack->add_option("--update-dir", request.updateDir,
                   "the folder the web server offers as <ServerName>halverndataupdates/")
      ->required();
  pack->add_option("--path", request.packagePath, "package path below it, e.g. 2013/icd.tar.xz")
      ->required();
  pack->add_option("--versions", request.versionsPath,
                   "path of the data-versions file below it, e.g. 2013/icd-versions.txt");
  pack->add_option("--id", request.id, "package identifier, e.g. 2013_3_002")->required();
  pack->add_option("--edition", request.edition, "highest edition served (default 16)");
  pack->add_option("--name", request.name, "name shown in the list");
  pack->add_option("--description", request.description, "description shown in the list");
  pack->add_option("--manifest", manifest,
                   "manifest file to add the line to (replacing the line of the same identifier)");

  // On invalid arguments or --help, CLI11_PARSE returns from main with CLI11's exit code.
  CLI11_PARSE(app, argc, argv);

  std::string error;
  if (keygen->parsed()) {
    // An empty public key means failure. On success, the two printed lines form an INI fragment
    // for the DATAUPDATES section.
    std::string publicKey = kespublish::writeKeyPair(keyFile, error);
    if (publicKey.empty()) {
      std::cerr << "kespublish: " << error << "\n";
      return 1;
    }
    std::cout << "[DATAUPDATES]\nPublicKey=" << publicKey << "\n";
    return 0;
  }
  // Any run that is not keygen is package. An unreadable key file gives an empty key, which
  // publish reports as not valid if signing with it fails.
  request.secretKey = kespublish::readSecretKey(keyFile);
  kespublish::PublishResult result = kespublish::publish(request);
  if (!result.ok) {
    std::cerr << "kespublish: " << result.error << "\n";
    return 1;
  }
  // The manifest line is added only after the package and its signatures are in place. It is
  // printed whether or not --manifest was given.
  if (!manifest.empty() && !kespublish::appendManifestLine(manifest, result.manifestLine, error)) {
    std::cerr << "kespublish: " << error << "\n";
    return 1;
  }
  std::cout << result.manifestLine << "\n";
  return 0;
}
