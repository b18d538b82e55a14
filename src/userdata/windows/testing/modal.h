// Window tests: acting on a modal dialog that exec() is about to run (exec() blocks the test,
// so the action waits on a timer for the dialog to show up).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace kes::test {

// Runs `act` once on the next visible modal window of type T. Fails the test (and closes what
// is modal) when none shows within five seconds.
template <typename T>
void whenModal(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    const bool late = clock->elapsed() > 5000;
    if (!(window && window->isVisible()) && !late) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (window && window->isVisible()) {
      act(*window);
    } else {
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " showed up";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
  timer->start();
}

}  // namespace kes::test
