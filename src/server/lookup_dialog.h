// The lookup window as a lookup operation sees it. Operations reach the window only through
// this header: createLookupDialog (lookup_dialog_factory.cc) is the one place that picks the
// window, the lookup dialog of src/lookup (lookup_window.h); the service's own tests give it
// test windows instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace kes::server {

// What an operation hands to the window. Texts are in the data's code page.
struct LookupDialogRequest {
  int mode = 0;             // search mode 1 to 10; the dual operation's selector already chose it
  std::string initialText;  // searched for as soon as the window opens; empty: opens empty
  uint64_t parentWindow = 0;  // X11 window the service makes it modal over; 0: none
};

// What the operation reads back once the window has ended.
struct LookupDialogOutcome {
  bool confirmed = false;   // ended with OK
  std::string code;         // the chosen code's text
  std::string description;  // and its description
  std::string mappedCode;   // the code of the other diagnosis set chosen in the mapping, or ""
  std::string mappedDescription;
  int resolvedCodeSet = -1;  // 2 or 8 once the user said which set a shared V code belongs to
};

class LookupDialog {
 public:
  virtual ~LookupDialog() = default;
  // The window, not yet shown. The service shows it and ends the call on its finished() signal.
  virtual QDialog& window() = 0;
  virtual LookupDialogOutcome outcome() const = 0;
  // Off-screen, where nobody can answer (`make run`, process tests): once the search of the
  // caller's text has run, ends the window as a user taking the first fitting result would.
  virtual void confirmUnattended() = 0;
};

using LookupDialogFactory =
    std::function<std::unique_ptr<LookupDialog>(const LookupDialogRequest&)>;

// The window of this program for a lookup.
std::unique_ptr<LookupDialog> createLookupDialog(const LookupDialogRequest& request);

}  // namespace kes::server
