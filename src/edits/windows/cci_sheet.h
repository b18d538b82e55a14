// The CCI sheet of a CPT or HCPCS code: a page per list of pairs, a find box, the description
// of the selected code and the edition line.
#pragma once

#include "codes/packed_code.h"
#include "edits/cci_sheet_content.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

class CCI;
class QLineEdit;
class QTreeView;

namespace kes::edits::ui {

class TextTableModel;

class CciPage : public QWidget {
  Q_OBJECT

 public:
  CciPage(const CciPageContent& content, const QString& versionLine, QWidget* parent = nullptr);

  QTreeView* list() const { return list_; }
  QLineEdit* findBox() const { return find_; }
  QLineEdit* description() const { return description_; }
  // The code of the selected row, or empty.
  QString selectedCode() const;

 signals:
  void codeSelected(const QString& code);
  void codeActivated(const QString& code);

 private:
  void showDescription(const QString& code);
  void find(const QString& prefix);

  TextTableModel* model_;
  QTreeView* list_;
  QLineEdit* find_;
  QLineEdit* description_;
};

class CciSheet : public ViewerSheet {
  Q_OBJECT

 public:
  CciSheet(CCI& cci, const PackedCode& code, QWidget* parent = nullptr);

  CciPage* page(int index) const;
  const QString& pickedCode() const { return picked_; }

 protected:
  void rememberState() override;

 private:
  void pick();
  QString picked_;
};

// The unbundles command: the sheet of a CPT or HCPCS code, run modally.
void openCciSheet(QWidget* parent, CCI& cci, const PackedCode& code, const ViewerRequests& requests);

}  // namespace kes::edits::ui
