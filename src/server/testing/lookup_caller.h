// A calling program inside a test: a bus connection of its own (so a caller of its own to the
// server) and the lookup object it created. Calls do not block the test's event loop, so the
// service and its windows keep running in the same process.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>

namespace kes::test {

class PrivateBus;

// How long a test waits for a reply or a window.
inline constexpr int kWaitMs = 10000;

// The reply of `pending`, waiting up to kWaitMs with the event loop running.
QDBusMessage waitFor(const QDBusPendingCall& pending);

struct LookupCaller {
  explicit LookupCaller(PrivateBus& bus);

  // A call without the default 25-second limit: the window waits for a person.
  QDBusPendingCall start(const QString& path, const char* interface, const char* member,
                         const QVariantList& arguments = {});
  QDBusMessage call(const QString& path, const char* interface, const char* member,
                    const QVariantList& arguments = {});
  QDBusMessage factory(const char* member, const QVariantList& arguments = {});
  // CreateInstance; false (and no object) when the call failed.
  bool create();
  // A lookup operation on the object; `selector` for LookupDiagnosisDual.
  QDBusPendingCall lookup(const char* operation, const QString& code,
                          const QString& parentWindow = "", const char* selector = nullptr);

  QDBusConnection connection;
  QString object;
};

}  // namespace kes::test
