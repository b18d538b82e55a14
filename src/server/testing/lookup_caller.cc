/*
 * Sends raw bus messages to the server's well-known name on the caller's own connection, without
 * blocking. call and factory wait for the reply with the event loop running. create stores the
 * object path that lookup then addresses, so create must succeed before lookup is used.
 */
#include "lookup_caller.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>
#include <limits>

#include "private_bus.h"
#include "server/interface_description.h"

namespace kes::test {

QDBusMessage waitFor(const QDBusPendingCall& pending) {
  // On a timeout the result is a default QDBusMessage, an invalid message with no arguments.
  return QTest::qWaitFor([&] { return pending.isFinished(); }, kWaitMs) ? pending.reply()
                                                                         : QDBusMessage();
}

LookupCaller::LookupCaller(PrivateBus& bus) : connection(bus.connect()) {}

QDBusPendingCall LookupCaller::start(const QString& path, const char* interface,
                                     const char* member, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(server::kBusName, path, interface, member);
  message.setArguments(arguments);
  return connection.asyncCall(message, std::numeric_limits<int>::max());
}

QDBusMessage LookupCaller::call(const QString& path, const char* interface, const char* member,
                                const QVariantList& arguments) {
  return waitFor(start(path, interface, member, arguments));
}

QDBusMessage LookupCaller::factory(const char* member, const QVariantList& arguments) {
  return call(server::kFactoryPath, server::kFactoryInterface, member, arguments);
}

bool LookupCaller::create() {
  // When the call fails, the reply has no arguments, so value(0) is empty, the path is empty and
  // create returns false.
  object = factory("CreateInstance").arguments().value(0).value<QDBusObjectPath>().path();
  return !object.isEmpty();
}

QDBusPendingCall LookupCaller::lookup(const char* operation, const QString& code,
                                      const QString& parentWindow, const char* selector) {
  // The arguments go in this order: parent window, a variant, the code, and then the selector,
  // which is appended only when one is given.
  QVariantList arguments = {parentWindow, QVariant::fromValue(QDBusVariant(42)), code};
  if (selector) arguments << QString(selector);
  return start(object, server::kLookupInterface, operation, arguments);
}

}  // namespace kes::test
