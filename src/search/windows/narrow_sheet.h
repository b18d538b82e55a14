// The "Specify Code Type" sheet: one page per code book with a check box per book section;
// the sections left ticked narrow the result tree.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QTabWidget;

namespace kes::search {

class NarrowPS final : public QDialog {
  Q_OBJECT

 public:
  NarrowPS(uint32_t mask, QWidget* parent = nullptr);

  // The section mask the boxes make now.
  uint32_t mask() const { return mask_; }
  // After OK: the new mask, or 0 when nothing changed (the message was shown) or cancelled.
  uint32_t narrowedMask() const { return result_; }
  QTabWidget& tabs() const { return *tabs_; }
  // The box of `bit` (null when no box has it).
  QCheckBox* boxOf(uint32_t bit) const;

  // Runs the sheet for the tree's current mask; the new mask or 0.
  static uint32_t run(uint32_t mask, QWidget* parent);

 public slots:
  void accept() override;
  void done(int result) override;

 private:
  void boxClicked(size_t page);

  uint32_t original_, mask_;
  uint32_t result_ = 0;
  QTabWidget* tabs_;
  std::vector<std::vector<QCheckBox*>> boxes_;
};

}  // namespace kes::search
