/*
 * Serves the lookup interfaces as one virtual bus object covering every path below
 * /Kes/Application. A caller creates a numbered lookup object through the factory. It then calls
 * either a lookup operation, answered when its window ends, or StartLookup, answered at once with
 * a request path whose Response signal later carries the result. Each running call stays in calls_
 * from before its window is made until finishLookup answers it, retires the window and completes a
 * pending release. Release, Close and a caller leaving the bus end windows by rejecting them;
 * deleteRetired deletes them once no nested event loop runs their code.
 */
#include "server/lookup_service.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "server/child_windows.h"
#include "server/interface_description.h"
#include "server/lookup_result.h"
#include "server/parent_window.h"
#include "ui/text_codec.h"

namespace kes::server {
namespace {

// Request handles live below the factory path, so the subtree registration delivers their calls
// here too.
constexpr char kRequestRoot[] = "/Kes/Application/request";
constexpr int kRetryMs = 50;

// The first argument of Kes.Request.Response.
enum Response : uint { kResponseConfirmed = 0, kResponseCancelled = 1, kResponseEnded = 2 };

QString errorName(QDBusError::ErrorType type) { return QDBusError::errorString(type); }

// objectPath(3) is "/Kes/Application/3", the only spelling that dispatch and introspect accept for
// object 3.
QString objectPath(quint64 number) {
  return QLatin1String(kFactoryPath) + '/' + QString::number(number);
}

// The caller's unique name as a path element, as the desktop portals write it: ":1.42" is
// "1_42".
QString callerElement(QString caller) {
  if (caller.startsWith(':')) caller.remove(0, 1);
  return caller.replace('.', '_');
}

// A token becomes the last element of a request path: 1 to 64 characters, each a digit, '_' or a
// letter below 0x80; "my-token" fails at '-'.
bool validToken(const QString& token) {
  if (token.isEmpty() || token.size() > 64) return false;
  for (QChar c : token)
    if (!(c.isDigit() || c == '_' || (c.unicode() < 0x80 && c.isLetter()))) return false;
  return true;
}

// For a call that names no interface: whether any of the three published interfaces declares the
// member, which decides whether handleMessage takes the call.
bool isOurMember(const QString& member) {
  const InterfaceDescription& published = InterfaceDescription::published();
  for (const char* interface : {kFactoryInterface, kLookupInterface, kRequestInterface})
    if (published.method(interface, member)) return true;
  return false;
}

}  // namespace

LookupService::LookupService(const QDBusConnection& connection, LookupDialogFactory dialogs,
                             QObject* parent)
    : QDBusVirtualObject(parent), connection_(connection), dialogs_(std::move(dialogs)) {}

LookupService::~LookupService() { withdraw(); }

bool LookupService::publish() {
  // Every caller that leaves the bus is seen, also one that leaves right after its first call.
  connection_.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "NameOwnerChanged", this,
                      SLOT(onNameOwnerChanged(QString, QString, QString)));
  // SubPath hands every path below the factory path, numbered objects and request handles alike,
  // to handleMessage.
  if (!connection_.registerVirtualObject(kFactoryPath, this, QDBusConnection::SubPath))
    return false;
  published_ = true;
  // published_ is already set, so when either name cannot be taken, withdraw() also undoes the
  // object registration and the subscription.
  if (!connection_.registerService(kBusName) || !connection_.registerService(kVersionedBusName)) {
    withdraw();
    return false;
  }
  return true;
}

void LookupService::withdraw() {
  // Repeat calls, such as the destructor's after a failed publish, do nothing.
  if (!published_) return;
  published_ = false;
  connection_.unregisterService(kVersionedBusName);
  connection_.unregisterService(kBusName);
  connection_.unregisterObject(kFactoryPath, QDBusConnection::UnregisterTree);
  connection_.disconnect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameOwnerChanged", this,
                         SLOT(onNameOwnerChanged(QString, QString, QString)));
}

// Builds the XML that Qt puts into the introspection reply. Numbered objects are listed only while
// held, so a released object still finishing a call is hidden.
QString LookupService::introspect(const QString& path) const {
  const InterfaceDescription& published = InterfaceDescription::published();
  auto node = [](const QString& name) { return "  <node name=\"" + name + "\"/>\n"; };
  if (path == QLatin1String(kFactoryPath)) {
    QString xml = published.interfaceXml(kFactoryInterface);
    for (const auto& [number, object] : objects_)
      if (object.held) xml += node(QString::number(number));
    if (!requests_.empty()) xml += node("request");
    return xml;
  }
  // Below the request root, a running request answers with the Request interface; any other path
  // lists the next element of each request under it, e.g. "/Kes/Application/request" with a
  // request at "/Kes/Application/request/1_42/kes7" lists node "1_42".
  if (path == QLatin1String(kRequestRoot) || path.startsWith(QLatin1String(kRequestRoot) + '/')) {
    if (requests_.count(path)) return published.interfaceXml(kRequestInterface);
    const QString prefix = path + '/';
    std::set<QString> children;
    for (const auto& [request, call] : requests_)
      if (request.startsWith(prefix))
        children.insert(request.mid(prefix.size()).section('/', 0, 0));
    QString xml;
    for (const QString& child : children) xml += node(child);
    return xml;
  }
  for (const auto& [number, object] : objects_)
    if (object.held && path == objectPath(number)) return published.interfaceXml(kLookupInterface);
  return {};
}

bool LookupService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return true;
  // Keeps the lowest event loop level at which a call has arrived; deleteRetired waits until the
  // loop is back down to it.
  baseLoopLevel_ = std::min(baseLoopLevel_, QThread::currentThread()->loopLevel());
  // Introspection, Ping and properties are answered by Qt from introspect().
  const QString interface = message.interface();
  if (interface.startsWith(QLatin1String("org.freedesktop.DBus."))) return false;
  // A member sent without an interface is taken only if it is one of ours; anything else also goes
  // to Qt.
  if (interface.isEmpty() && !isOurMember(message.member())) return false;
  try {
    dispatch(message);
  } catch (const std::bad_alloc&) {
    sendError(message, errorName(QDBusError::NoMemory), "Out of memory");
  }
  return true;
}

void LookupService::dispatch(const QDBusMessage& message) {
  const QString path = message.path();
  if (path == QLatin1String(kFactoryPath)) return callFactory(message);
  if (path.startsWith(QLatin1String(kRequestRoot) + '/')) return callRequest(message);
  bool isNumber = false;
  // sizeof counts the terminator, so mid() skips "/Kes/Application/" with its slash, and
  // "/Kes/Application/3" yields 3.
  const quint64 number = path.mid(int(sizeof kFactoryPath)).toULongLong(&isNumber);
  auto object = objects_.find(number);
  // The comparison with objectPath refuses other spellings: "/Kes/Application/03" parses as 3 but
  // is not "/Kes/Application/3".
  if (isNumber && object != objects_.end() && object->second.held && path == objectPath(number))
    return callObject(message, number);
  sendError(message, errorName(QDBusError::UnknownObject),
            "No lookup object at " + path + "; it was released or never created");
}

// An interface, if named, must be the expected one; the member must be one of its methods, and the
// signature must equal the declared input exactly. The handlers read arguments by position after
// this check.
bool LookupService::checkCall(const QDBusMessage& message, const char* interface) {
  if (!message.interface().isEmpty() && message.interface() != QLatin1String(interface)) {
    sendError(message, errorName(QDBusError::UnknownInterface),
              message.path() + " has no interface " + message.interface());
    return false;
  }
  const MethodTypes* types = InterfaceDescription::published().method(interface, message.member());
  if (!types) {
    sendError(message, errorName(QDBusError::UnknownMethod),
              QString("%1 has no method %2").arg(QLatin1String(interface), message.member()));
    return false;
  }
  if (message.signature() != types->in) {
    sendError(message, errorName(QDBusError::InvalidArgs),
              QString("%1.%2 takes (%3), not (%4)")
                  .arg(QLatin1String(interface), message.member(), types->in, message.signature()));
    return false;
  }
  return true;
}

bool LookupService::checkOwner(const QDBusMessage& message, const QString& owner) {
  if (message.service() == owner) return true;
  sendError(message, errorName(QDBusError::AccessDenied),
            message.path() + " belongs to the caller that created it");
  return false;
}

void LookupService::callFactory(const QDBusMessage& message) {
  if (!checkCall(message, kFactoryInterface)) return;
  const QString caller = message.service();
  // Numbers only grow, so a released object's path is never given to a new object.
  if (message.member() == QLatin1String("CreateInstance")) {
    const quint64 number = nextObject_++;
    objects_[number] = LookupObject{caller};
    connection_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(objectPath(number)))));
    return;
  }
  // LockServer. An unlock without a lock of the same caller is ignored: counted, it would
  // take the count below zero and keep the server running for good.
  if (message.arguments().value(0).toBool()) {
    ++locks_[caller];
    ++lockCount_;
  } else if (locks_.value(caller) > 0) {
    if (--locks_[caller] == 0) locks_.remove(caller);
    --lockCount_;
  }
  connection_.send(message.createReply());
  endIfIdle();
}

void LookupService::callObject(const QDBusMessage& message, quint64 number) {
  if (!checkCall(message, kLookupInterface) || !checkOwner(message, objects_.at(number).owner))
    return;
  const QString member = message.member();
  if (member == QLatin1String("Release")) {
    // Replied to first, because release() may emit endRequested.
    connection_.send(message.createReply());
    release(number);
  } else if (member == QLatin1String("StartLookup")) {
    startRequest(message, number);
  } else {
    // Other members are treated as lookup operations: argument 0 is the caller's code, 2 the
    // parent window and, for the dual one, 3 the code set selector.
    const QVariantList arguments = message.arguments();
    const LookupOperation* operation = findLookupOperation(member.toStdString());
    startLookup(message, number,
                {operation, arguments[0].toString(), arguments[2].toString(),
                 operation->dual ? arguments[3].toString() : QString()},
                QString());
  }
}

// Arguments are the operation name, the code, the parent window and an options map; only
// codeSetSelector and handle_token are read from the map, and each must be a string.
void LookupService::startRequest(const QDBusMessage& message, quint64 object) {
  const QVariantList arguments = message.arguments();
  const QString operationName = arguments[0].toString();
  const LookupOperation* operation = findLookupOperation(operationName.toStdString());
  if (!operation)
    return sendError(message, errorName(QDBusError::InvalidArgs),
                     "No lookup operation " + operationName);
  const QVariantMap options = qdbus_cast<QVariantMap>(arguments[3]);
  for (const QString& key : options.keys()) {
    if ((key == QLatin1String("codeSetSelector") || key == QLatin1String("handle_token")) &&
        options[key].metaType().id() != QMetaType::QString)
      return sendError(message, errorName(QDBusError::InvalidArgs),
                       "Option " + key + " must be a string");
  }
  // Without handle_token, the token is built from nextCall_, the id that startLookup is about to
  // give this call, e.g. "kes7".
  const QString token =
      options.value("handle_token", "kes" + QString::number(nextCall_)).toString();
  if (!validToken(token))
    return sendError(message, errorName(QDBusError::InvalidArgs),
                     "handle_token must be 1 to 64 letters, digits or '_'");
  // The caller's element keeps tokens apart per caller: two callers may both use "a", but a caller
  // reusing the token of its own running request is refused.
  const QString path =
      QLatin1String(kRequestRoot) + '/' + callerElement(message.service()) + '/' + token;
  if (requests_.count(path))
    return sendError(message, errorName(QDBusError::InvalidArgs),
                     "handle_token " + token + " is in use");
  startLookup(message, object,
              {operation, arguments[1].toString(), arguments[2].toString(),
               options.value("codeSetSelector").toString()},
              path);
}

// A blocking call keeps its message for the reply when the window ends; a request is found through
// requests_ and gets its handle as the reply now. runningCalls keeps the object in objects_ past a
// Release until the call ends.
void LookupService::startLookup(const QDBusMessage& message, quint64 object,
                                const LookupArguments& arguments, const QString& requestPath) {
  LookupDialogRequest request;
  request.mode = arguments.operation->dual ? dualLookupMode(arguments.selector.toStdString())
                                           : arguments.operation->mode;
  request.initialText = ui::toData(arguments.code);
  request.parentWindow = parseParentWindow(arguments.parentWindow.toStdString());

  // The call is registered before its window is made: making it may run an event loop (a
  // message box) in which the caller can leave or close the request.
  const quint64 id = nextCall_++;
  RunningCall& running = calls_[id];
  running.object = object;
  running.owner = message.service();
  running.operation = arguments.operation;
  running.callerCode = arguments.code;
  running.requestPath = requestPath;
  if (requestPath.isEmpty())
    running.call = message;
  else
    requests_[requestPath] = id;
  ++objects_.at(object).runningCalls;

  std::unique_ptr<LookupDialog> dialog;
  try {
    // A factory that throws bad_alloc counts as one that made no window.
    dialog = dialogs_(request);
  } catch (const std::bad_alloc&) {
  }
  // Looked up again: during the factory call, callerLeft or Close may have cleared this call's
  // answer flag.
  RunningCall& call = calls_.at(id);
  if (!dialog) {
    // The error below answers the call instead of a result, and finishLookup only undoes the
    // bookkeeping.
    call.answer = false;
    sendError(message, errorName(QDBusError::NoMemory), "The lookup window could not be made");
    finishLookup(id);
    return;
  }
  call.dialog = std::move(dialog);
  QDialog& window = call.dialog->window();
  attachToParentWindow(window, request.parentWindow);
  // Queued: the call ends after the window's own finishing work, and a request's handle goes
  // out before its Response.
  connect(
      &window, &QDialog::finished, this, [this, id] { finishLookup(id); }, Qt::QueuedConnection);
  // The call was ended from outside while the window was being made; rejecting the window lets the
  // queued finished signal run finishLookup, which sends nothing.
  if (!call.answer) {
    window.reject();
    return;
  }
  window.show();
  if (!requestPath.isEmpty())
    connection_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));
  if (confirmWhenShown_) call.dialog->confirmUnattended();
}

// The call leaves calls_ and requests_ before it is answered, so a second end report finds nothing
// and the caller may reuse the token at once.
void LookupService::finishLookup(quint64 callId) {
  auto found = calls_.find(callId);
  if (found == calls_.end()) return;  // a window may report its end twice
  RunningCall call = std::move(found->second);
  calls_.erase(found);
  if (!call.requestPath.isEmpty()) requests_.erase(call.requestPath);
  if (call.answer) answer(call);
  if (call.dialog) retire(std::move(call.dialog));
  auto object = objects_.find(call.object);
  if (object != objects_.end() && --object->second.runningCalls == 0 && !object->second.held)
    release(call.object);
}

// A blocking call gets the result as its reply values; a request gets the same values, by name, in
// the results map of a Response signal sent only to its owner.
void LookupService::answer(RunningCall& call) {
  const bool blocking = call.requestPath.isEmpty();
  try {
    const LookupDialogOutcome outcome = call.dialog->outcome();
    QVariantList values;
    QVariantMap results;
    if (call.operation->dual) {
      const DualLookupResult r = dualLookupResult(outcome);
      values = {r.icd9Code, r.icd9Description, r.icd10Code, r.icd10Description, r.flag};
      results = {{"icd9Code", r.icd9Code},
                 {"icd9Description", r.icd9Description},
                 {"icd10Code", r.icd10Code},
                 {"icd10Description", r.icd10Description},
                 {"resultFlag", r.flag}};
    } else {
      const SingleLookupResult r = singleLookupResult(outcome, call.callerCode);
      values = {r.code, r.description, r.flag};
      results = {{"code", r.code}, {"description", r.description}, {"resultFlag", r.flag}};
    }
    if (blocking) {
      connection_.send(call.call.createReply(values));
      return;
    }
    QDBusMessage response = QDBusMessage::createTargetedSignal(call.owner, call.requestPath,
                                                               kRequestInterface, "Response");
    // The Response code follows only the window's OK: a dual lookup confirmed with a code of
    // neither set sends 0 with resultFlag 0.
    response << QVariant::fromValue(
                    uint(outcome.confirmed ? kResponseConfirmed : kResponseCancelled))
             << results;
    connection_.send(response);
  } catch (const std::bad_alloc&) {
    // Out of memory: a blocking call gets an error reply, and a request gets a Response of 2 with
    // no results.
    if (blocking) return sendError(call.call, errorName(QDBusError::NoMemory), "Out of memory");
    QDBusMessage response = QDBusMessage::createTargetedSignal(call.owner, call.requestPath,
                                                               kRequestInterface, "Response");
    response << QVariant::fromValue(uint(kResponseEnded)) << QVariantMap();
    connection_.send(response);
  }
}

void LookupService::callRequest(const QDBusMessage& message) {
  // The path is looked up before checkCall, so a request that has ended answers UnknownObject
  // whatever the member.
  auto request = requests_.find(message.path());
  if (request == requests_.end())
    return sendError(message, errorName(QDBusError::UnknownObject),
                     "No request at " + message.path() + "; it has ended");
  RunningCall& call = calls_.at(request->second);
  if (!checkCall(message, kRequestInterface) || !checkOwner(message, call.owner)) return;
  // Close: the window ends without a Response.
  call.answer = false;
  // With no window yet (its factory is still running), the cleared flag makes startLookup reject
  // the window once it is made.
  if (call.dialog) call.dialog->window().reject();
  connection_.send(message.createReply());
}

// The zero-delay timer deletes the window from the event loop, not from inside the code that ended
// it.
void LookupService::retire(std::unique_ptr<LookupDialog> dialog) {
  retired_.push_back(std::move(dialog));
  QTimer::singleShot(0, this, &LookupService::deleteRetired);
}

void LookupService::deleteRetired() {
  if (retired_.empty()) return;
  // A window ended from outside (its caller left, or closed the request) may still show a
  // question or viewer, with the window's code on the stack under that one's event loop.
  // Close them, and delete the window only once the loop is back where calls arrive, below
  // every such loop (a message box it opened, for one, waits for its answer).
  for (const auto& dialog : retired_) closeChildWindows(dialog->window());
  if (QThread::currentThread()->loopLevel() > baseLoopLevel_) {
    QTimer::singleShot(kRetryMs, this, &LookupService::deleteRetired);
    return;
  }
  // All retired windows are deleted together; a pass scheduled by another retire() finds the list
  // empty and returns.
  retired_.clear();
}

void LookupService::release(quint64 number) {
  auto object = objects_.find(number);
  if (object == objects_.end()) return;
  object->second.held = false;
  if (object->second.runningCalls > 0) return;  // it ends with its last call
  objects_.erase(object);
  endIfIdle();
}

void LookupService::callerLeft(const QString& caller) {
  // The leaving caller's calls are marked not to be answered and their ids collected; the second
  // pass looks each id up again instead of keeping iterators across reject().
  std::vector<quint64> calls, objects;
  for (auto& [id, call] : calls_) {
    if (call.owner != caller) continue;
    call.answer = false;
    calls.push_back(id);
  }
  for (quint64 id : calls) {
    auto call = calls_.find(id);
    if (call != calls_.end() && call->second.dialog) call->second.dialog->window().reject();
  }
  // Objects are collected first because release() erases them from objects_.
  for (const auto& [number, object] : objects_)
    if (object.owner == caller && object.held) objects.push_back(number);
  for (quint64 number : objects) release(number);
  // take() removes the caller's lock count, so its locks stop keeping the service running.
  if (const int held = locks_.take(caller)) {
    lockCount_ -= held;
    endIfIdle();
  }
}

void LookupService::onNameOwnerChanged(const QString& name, const QString&,
                                       const QString& newOwner) {
  // An empty new owner means the name went away; only unique names such as ":1.42" are callers, so
  // well-known names changing hands are ignored.
  if (newOwner.isEmpty() && name.startsWith(':')) callerLeft(name);
}

void LookupService::endIfIdle() {
  if (idle()) emit endRequested();
}

void LookupService::sendError(const QDBusMessage& message, const QString& name,
                              const QString& text) {
  connection_.send(message.createErrorReply(name, text));
}

}  // namespace kes::server
