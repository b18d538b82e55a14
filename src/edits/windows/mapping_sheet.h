// The ICD-10-CM to ICD-9-CM mapping sheet: the GEM codes and our own mapping's codes, from
// which MAP hands one code with its description to the lookup window.
#pragma once

#include "codes/packed_code.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

class QTreeView;

namespace kes::edits::ui {

class MappingSheet : public ViewerSheet {
  Q_OBJECT

 public:
  explicit MappingSheet(const PackedCode& icd10Code, QWidget* parent = nullptr);

  QTreeView* list(int page) const;
  QPushButton* mapButton() const { return selectButton(); }
  // "code - description" of the chosen row, empty until one is chosen.
  QString mappedText() const;

 signals:
  // MAP: the lookup window's mapped-code field receives this text.
  void mappedCodeChosen(const QString& codeAndDescription);

 protected:
  void rememberState() override;

 private:
  void rowChanged(QTreeView* list);
  void pageActivated(int index);

  QString mappedCode_, mappedDescription_;
};

// The mapping command; `onMapped` receives the text for the mapped-code field.
void openMappingSheet(QWidget* parent, const PackedCode& icd10Code, const ViewerRequests& requests,
                      const std::function<void(const QString&)>& onMapped);

}  // namespace kes::edits::ui
