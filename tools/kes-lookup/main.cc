// kes-lookup: asks the lookup server for one lookup through the session bus, as a billing
// program does, and prints the result: code, tab, description, tab, result flag; the dual
// operation prints the ICD-9-CM code and description, the ICD-10-CM code and description and
// the flag.
//   kes-lookup OPERATION [--parent x11:XID] [--selector I9|I10|Both] [TEXT...]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <cstdio>
#include <limits>
#include <string>

#include "server/interface_description.h"
#include "server/lookup_operations.h"
#include "userdata/text_compare.h"

namespace {

using namespace kes::server;

// Prints the fixed help text, then every name in kLookupOperations; the names are string_views and
// need not end in a null, so each is printed with an explicit length.
void printUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: kes-lookup OPERATION [--parent x11:XID] [--selector I9|I10|Both] "
               "[TEXT...]\n\n"
               "Opens the lookup window through the session bus (Kes.Application) and prints\n"
               "code<TAB>description<TAB>flag; LookupDiagnosisDual prints the ICD-9-CM pair,\n"
               "the ICD-10-CM pair and the flag. Flag 0 means cancelled.\n\noperations:\n");
  for (const LookupOperation& operation : kLookupOperations)
    std::fprintf(to, "  %.*s\n", int(operation.name.size()), operation.name.data());
}

// Case-insensitive linear search of kLookupOperations; null when no name matches.
const LookupOperation* operationNamed(const std::string& name) {
  for (const LookupOperation& operation : kLookupOperations)
    if (kes::userdata::equalsIgnoringCase(operation.name, name)) return &operation;
  return nullptr;
}

// Builds a method call to the server's bus name and blocks until the reply arrives; a timeout of
// -1 uses the bus default.
QDBusMessage call(QDBusConnection& bus, const QString& path, const char* interface,
                  const char* member, const QVariantList& arguments = {}, int timeoutMs = -1) {
  QDBusMessage message = QDBusMessage::createMethodCall(kBusName, path, interface, member);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, timeoutMs);
}

// True only for an error reply, after the error name and message are printed to stderr.
bool failed(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return false;
  std::fprintf(stderr, "kes-lookup: %s: %s\n", qPrintable(reply.errorName()),
               qPrintable(reply.errorMessage()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const LookupOperation* operation = nullptr;
  QString parent, selector, text;
  bool hasSelector = false;
  // The first non-option word names the operation; every later word joins the lookup text with
  // single spaces, so `OP heart failure` looks up "heart failure".
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return 0;
    } else if ((arg == "--parent" || arg == "--selector") && i + 1 < argc) {
      (arg == "--parent" ? parent : selector) = QString::fromLocal8Bit(argv[++i]);
      hasSelector = hasSelector || arg == "--selector";
    } else if (arg.rfind("--", 0) == 0 || (arg.size() > 1 && arg[0] == '-' && !operation)) {
      std::fprintf(stderr, "kes-lookup: unknown option %s\n\n", arg.c_str());
      printUsage(stderr);
      return 2;
    } else if (!operation) {
      operation = operationNamed(arg);
      if (!operation) {
        std::fprintf(stderr, "kes-lookup: unknown operation %s\n\n", arg.c_str());
        printUsage(stderr);
        return 2;
      }
    } else {
      text += (text.isEmpty() ? "" : " ") + QString::fromLocal8Bit(argv[i]);
    }
  }
  // Without an operation nothing can be called, and --selector is refused for an operation that is
  // not dual, because only the dual call takes a selector.
  if (!operation || (hasSelector && !operation->dual)) {
    if (operation)
      std::fprintf(stderr, "kes-lookup: --selector belongs to LookupDiagnosisDual\n\n");
    printUsage(stderr);
    return 2;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "kes-lookup: no session bus (DBUS_SESSION_BUS_ADDRESS)\n");
    // Status 3 marks a bus or server failure, as opposed to 2 for a usage error.
    return 3;
  }
  // The first call starts the server when it is not running yet.
  const QDBusMessage created = call(bus, kFactoryPath, kFactoryInterface, "CreateInstance");
  if (failed(created)) return 3;
  // The factory replies with the object path of a new instance, and both the lookup and Release
  // are sent to that object.
  const QString object = created.arguments().value(0).value<QDBusObjectPath>().path();

  // Arguments are the parent window, an empty string wrapped as a D-Bus variant, and the text; the
  // dual operation adds the selector, which is Both unless one was given.
  QVariantList arguments = {parent, QVariant::fromValue(QDBusVariant(QString())), text};
  if (operation->dual) arguments << (hasSelector ? selector : QString("Both"));
  // A person chooses the code: that may take minutes, so the call has no time limit.
  const QDBusMessage reply =
      call(bus, object, kLookupInterface, std::string(operation->name).c_str(), arguments,
           std::numeric_limits<int>::max());
  // Release is sent whatever the lookup returned, and its own reply is not checked.
  call(bus, object, kLookupInterface, "Release");
  if (failed(reply)) return 3;

  const QVariantList values = reply.arguments();
  QString line;
  // All reply values go on one line separated by tabs; three values, for example, give code, tab,
  // description, tab, flag.
  for (int i = 0; i < values.size(); ++i) line += (i ? "\t" : "") + values[i].toString();
  std::printf("%s\n", line.toUtf8().constData());
  return 0;
}
