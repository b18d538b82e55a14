// The toolbar of the lookup dialog: the reference-viewer buttons of the search mode, in the
// mode's order, each with its drawn icon, tooltip and function key. A button is usable only
// when a viewer is connected to it and its rule allows it for the current code.
#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "codes/packed_code.h"
#include "lookup/search_modes.h"

class QToolButton;

namespace kes::lookup {

class LookupToolbar final : public QWidget {
  Q_OBJECT

 public:
  LookupToolbar(int mode, QWidget* parent = nullptr);

  // Connects a button to the viewer it opens; `available` adds the viewer's own condition
  // (its data has something for the code).
  void setHandler(ToolbarButton button, std::function<void()> open,
                  std::function<bool(const PackedCode&)> available = {});
  // Enables the buttons for the current code.
  void refresh(const PackedCode& code, bool lineSelected);
  // Disables the viewer buttons that depend on a code (before a search).
  void disableCodeButtons();

  QToolButton* button(ToolbarButton button) const;
  const std::vector<ToolbarButton>& shown() const { return shown_; }

 private:
  struct Handler {
    std::function<void()> open;
    std::function<bool(const PackedCode&)> available;
  };
  std::vector<ToolbarButton> shown_;
  std::map<ToolbarButton, QToolButton*> buttons_;
  std::map<ToolbarButton, Handler> handlers_;
};

}  // namespace kes::lookup
