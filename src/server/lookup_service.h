// The lookup service on the bus: the class factory at /Kes/Application, the lookup objects
// /Kes/Application/<n> with the lookup operations, and the requests of StartLookup. It keeps
// the object and lock counts that decide when the server ends, per caller, so that a caller
// leaving the bus takes its objects, locks and open lookup windows with it.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QString>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "server/lookup_dialog.h"
#include "server/lookup_operations.h"

namespace kes::server {

class LookupService final : public QDBusVirtualObject {
  Q_OBJECT

 public:
  LookupService(const QDBusConnection& connection, LookupDialogFactory dialogs,
                QObject* parent = nullptr);
  ~LookupService() override;

  // Serves the objects and owns Kes.Application and Kes.Application1. False when the bus
  // refuses (another server owns a name); nothing stays registered then.
  bool publish();
  // Gives the names and objects back, so that the next call starts a new server.
  void withdraw();

  // For runs without a display (tests, `make run` off-screen): each lookup window confirms
  // itself once it has shown and searched (LookupDialog::confirmUnattended).
  void setConfirmWhenShown(bool on) { confirmWhenShown_ = on; }

  int objectCount() const { return int(objects_.size()); }
  int lockCount() const { return lockCount_; }
  // No lookup object and no lock: nothing keeps the server running.
  bool idle() const { return objects_.empty() && lockCount_ == 0; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 signals:
  // The last object or lock is gone; the server may end once the pending replies are out.
  void endRequested();

 private slots:
  void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  struct LookupObject {
    QString owner;       // unique bus name of the caller that created it
    bool held = true;    // the caller has not released it
    int runningCalls = 0;
  };
  struct RunningCall {
    quint64 object = 0;
    QString owner;
    const LookupOperation* operation = nullptr;
    QString callerCode;
    std::unique_ptr<LookupDialog> dialog;
    QDBusMessage call;     // blocking form: the call the reply answers
    QString requestPath;   // request form: the Kes.Request object
    bool answer = true;    // false once the caller has left or closed the request
  };
  struct LookupArguments {
    const LookupOperation* operation;
    QString parentWindow, code, selector;
  };

  void dispatch(const QDBusMessage& message);
  void callFactory(const QDBusMessage& message);
  void callObject(const QDBusMessage& message, quint64 number);
  void callRequest(const QDBusMessage& message);
  // Checks the interface, member and argument types against the published description; sends
  // the error and returns false when they do not match.
  bool checkCall(const QDBusMessage& message, const char* interface);
  bool checkOwner(const QDBusMessage& message, const QString& owner);

  void startRequest(const QDBusMessage& message, quint64 object);
  void startLookup(const QDBusMessage& message, quint64 object, const LookupArguments& arguments,
                   const QString& requestPath);
  void finishLookup(quint64 callId);
  void answer(RunningCall& call);
  // Deletes an ended window once no event loop of its own windows can be running.
  void retire(std::unique_ptr<LookupDialog> dialog);
  void deleteRetired();
  void release(quint64 object);
  void callerLeft(const QString& caller);
  void endIfIdle();
  void sendError(const QDBusMessage& message, const QString& name, const QString& text);

  QDBusConnection connection_;
  LookupDialogFactory dialogs_;
  bool published_ = false;
  bool confirmWhenShown_ = false;
  std::map<quint64, LookupObject> objects_;
  QHash<QString, int> locks_;  // per caller
  int lockCount_ = 0;
  std::map<quint64, RunningCall> calls_;
  std::map<QString, quint64> requests_;  // request path -> call
  std::vector<std::unique_ptr<LookupDialog>> retired_;
  // The event loop level calls arrive at (the program's main loop): no window's own event
  // loop runs at or below it.
  int baseLoopLevel_ = std::numeric_limits<int>::max();
  quint64 nextObject_ = 1;
  quint64 nextCall_ = 1;
};

}  // namespace kes::server
