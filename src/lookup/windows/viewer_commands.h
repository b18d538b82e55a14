// The reference viewers of the lookup window's toolbar: Notes <F3>, Annotations <F4>,
// Modifiers <F5> (the two modeless windows), Unbundles <F6>, Surgical crosscodes <F7>, DRG
// crosscodes <F8>, CMS Policy <F9> and the ICD-10-CM to ICD-9-CM mapping, each opened on the
// current code; and the legend's requests for the primary procedures and the CMS policy.
// A code a viewer picks is shown by the lookup window; MAP fills its mapped-code field.
#pragma once

#include <QObject>

#include "codes/packed_code.h"
#include "edits/windows/modifiers_window.h"
#include "edits/windows/viewer_requests.h"

namespace kes::lookup {

class LookupObjects;
class MBaseDialog;

class ViewerCommands final : public QObject {
  Q_OBJECT

 public:
  ViewerCommands(MBaseDialog& dialog, LookupObjects& objects);

  const edits::ui::ModifierWindows& modifierWindows() const { return modifiers_; }

 public slots:
  // The primary-procedure page of an add-on code's notes (the legend's link).
  void openPrimaryProcedures(const PackedCode& code);
  // The CMS policy sheet (the legend's "Special Instructions" row); the listing gets the
  // focus back.
  void openPolicy(const PackedCode& code);
  // A viewer window closed: the modifier windows (33001 CPT, 33002 HCPCS) are deleted and
  // made afresh on the next Modifiers; other numbers are ignored.
  void windowClosed(int windowNumber);

 private:
  edits::ui::ViewerRequests requests();
  void connectButtons();
  void openModifiers();

  MBaseDialog& dialog_;
  LookupObjects& objects_;
  edits::ui::ModifierWindows modifiers_;
};

}  // namespace kes::lookup
