// The modeless modifier windows: the modifiers of a CPT or HCPCS code beside the lookup
// window, one window for each book, refilled for each code.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "codes/packed_code.h"
#include "edits/windows/viewer_requests.h"

class QPushButton;
class QTreeView;

namespace kes::edits::ui {

class ModifiersWindow : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCptWindowNumber = 33001;
  static constexpr int kHcpcsWindowNumber = 33002;

  explicit ModifiersWindow(QWidget* parent = nullptr);

  // Replaces the title and every row with those of `code`.
  void showCode(const PackedCode& code);
  uint32_t codeType() const { return codeType_; }
  QTreeView* list() const { return list_; }

 signals:
  // OK or closing hides the window; it reports its number (33001 CPT, 33002 HCPCS).
  void windowClosed(int windowNumber);
  void helpRequested(const QString& topic);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QTreeView* list_;
  QPushButton* ok_;
  QPushButton* help_;
  uint32_t codeType_ = 0;
};

// The lookup window's two modifier windows, made on first use and owned by `owner`.
class ModifierWindows {
 public:
  ModifierWindows(QWidget* owner, ViewerRequests requests);

  // The modifiers command: shows the window of the code's book and fills it for the code.
  // Another code type shows "Invalid code type in MBaseDialog::OnModifier()" and gives null.
  ModifiersWindow* show(const PackedCode& code);
  ModifiersWindow* window(uint32_t codeType) const;

 private:
  QWidget* owner_;
  ViewerRequests requests_;
  QPointer<ModifiersWindow> cpt_, hcpcs_;
};

}  // namespace kes::edits::ui
