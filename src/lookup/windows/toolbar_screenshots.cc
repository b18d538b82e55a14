// Screenshots of the lookup window with a code chosen and its toolbar usable, and of the
// windows its toolbar and command buttons open on that code, opened the way a coder opens
// them (the button, or its key).
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "edits/windows/modifiers_window.h"
#include "lookup/windows/lookup_commands.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_toolbar.h"
#include "lookup/windows/testing/shot_program.h"
#include "lookup/windows/viewer_commands.h"
#include "qt_app_env.h"
#include "screenshot.h"

namespace {

using kes::lookup::Command;
using kes::lookup::MBaseDialog;
using B = kes::lookup::ToolbarButton;

// Cleared by any failed screenshot, any action that opens no window or a missing modifiers window.
// main turns it into the exit status.
bool ok = true;

void lookUp(MBaseDialog& dialog, const char* text) {
  dialog.searchEdit().setText(QString::fromLatin1(text));
  dialog.runSearch();
  // Lets the search results reach the listing before the caller takes its screenshot.
  QApplication::processEvents();
}

// Runs `act` and writes each modal window it opens as NAME, NAME-2, ..., then cancels it.
void shootModals(const QString& name, const std::function<void()>& act) {
  // The window shot last. The timer fires again during the wait below, and this check stops that
  // nested tick from shooting or rejecting the same window a second time.
  QWidget* last = nullptr;
  int count = 0;
  QTimer poll;
  poll.setInterval(20);
  // A modal window's own event loop blocks act() until it closes, so its screenshot can only be
  // taken from a timer that fires inside that loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || modal == last || !modal->isVisible()) return;
    last = modal;
    QTest::qWait(100);  // what the window loads once it shows
    // The first window gets the plain name and later ones get a numbered suffix. For example,
    // toolbar-notes then toolbar-notes-2.
    const QString shot = ++count == 1 ? name : QStringLiteral("%1-%2").arg(name).arg(count);
    // The screenshot is taken before ok is read, so it still runs after an earlier failure.
    ok = kes::test::saveScreenshot(*modal, shot) && ok;
    // Rejecting ends the window's event loop so that act() can return.
    modal->reject();
  });
  poll.start();
  act();
  // An action that opened no modal window at all counts as a failure.
  if (count == 0) {
    std::fprintf(stderr, "toolbar_screenshots: %s opened no window\n", qPrintable(name));
    ok = false;
  }
}

void shootLookup(int mode, const char* code, const QString& name,
                 const std::function<void(MBaseDialog&)>& more = {}) {
  MBaseDialog dialog(mode);
  dialog.show();
  QApplication::processEvents();
  lookUp(dialog, code);
  // The lookup window is shot first. Then `more` opens its windows on the code now shown, while
  // the dialog still lives on this stack frame.
  ok = kes::test::saveScreenshot(dialog, name) && ok;
  if (more) more(dialog);
}

void key(MBaseDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Keys go to the lookup window, so it is made active first. A failure to activate is only
  // reported, and the key is still sent.
  dialog.activateWindow();
  if (!QTest::qWaitForWindowActive(&dialog)) std::fprintf(stderr, "toolbar_screenshots: lookup window not active\n");
  QTest::keyClick(&dialog, key, modifiers);
  QTest::qWait(150);  // the button's pressed look
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::lookup::testing::ShotProgram program("toolbar_screenshots");
  if (!program.ok()) return 1;

  shootLookup(4, "99201", "toolbar-cpt", [](MBaseDialog& d) {
    shootModals("toolbar-notes", [&] { key(d, Qt::Key_F3); });
    shootModals("toolbar-annotations", [&] { key(d, Qt::Key_F4); });
    shootModals("toolbar-crosscodes", [&] { key(d, Qt::Key_F7); });
    shootModals("toolbar-sticky-notes", [&] { d.toolbar().button(B::StickyNotes)->click(); });
    shootModals("toolbar-bookmarks", [&] { key(d, Qt::Key_F10, Qt::AltModifier); });
    shootModals("command-add", [&] { d.commandButton(Command::Add)->click(); });
    shootModals("command-print", [&] { d.commandButton(Command::Print)->click(); });
    shootModals("command-preferences", [&] { d.commandButton(Command::Preferences)->click(); });
    shootModals("command-data-versions", [&] { d.commandButton(Command::DataVersions)->click(); });
    shootModals("command-history", [&] { d.commandButton(Command::History)->click(); });
    key(d, Qt::Key_F5);
    // The modifiers window is modeless, so shootModals would never see it. It is fetched through
    // the viewer commands and shot directly, and a null window counts as a failure.
    QWidget* modifiers = d.commands().viewers().modifierWindows().window(CT_CPT);
    ok = modifiers && kes::test::saveScreenshot(*modifiers, "toolbar-modifiers") && ok;
  });
  shootLookup(4, "11000", "toolbar-cpt-11000",
              [](MBaseDialog& d) { shootModals("toolbar-unbundles", [&] { key(d, Qt::Key_F6); }); });
  shootLookup(5, "J1100", "toolbar-hcpcs",
              [](MBaseDialog& d) { shootModals("toolbar-policy", [&] { key(d, Qt::Key_F9); }); });
  shootLookup(10, "250.00", "toolbar-all-codes",
              [](MBaseDialog& d) { shootModals("toolbar-drg", [&] { key(d, Qt::Key_F8); }); });
  shootLookup(8, "E10.9", "toolbar-icd10", [](MBaseDialog& d) {
    shootModals("toolbar-mapping", [&] { d.toolbar().button(B::Mapping)->click(); });
  });

  // Nonzero if any shot failed. Every shot is still attempted first.
  return ok ? 0 : 1;
}
