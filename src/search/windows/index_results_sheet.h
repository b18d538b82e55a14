// The "Index Listing" sheet: the alphabetic-index entries of the last search text, one page
// per code book whose index has entries for it, each a tree of terms and subterms. Select
// hands the code of the chosen entry back to the lookup dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "codes/packed_code.h"
#include "search/result_tree.h"

class QPushButton;
class QTabWidget;
class QTreeView;

namespace kes::search {

class CIFSearch;
class ResultTreeModel;

// One page: the index tree of one code book, read when the page is first shown.
class MIndexResultPP final : public QWidget {
  Q_OBJECT

 public:
  MIndexResultPP(CIFSearch& search, const std::string& query, uint32_t codeType, QWidget* parent = nullptr);
  QTreeView& tree() const { return *view_; }
  const TreeModel& items() const { return tree_; }
  // The code of the selected entry (invalid when none has one).
  PackedCode selectedCode() const;
  void load();

 signals:
  void selectionChanged(bool hasItem);
  void itemActivated();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CIFSearch& search_;
  std::string query_;
  uint32_t codeType_;
  TreeModel tree_;
  ResultTreeModel* model_;
  QTreeView* view_;
  bool loaded_ = false;
};

class MIndexResultPS final : public QDialog {
  Q_OBJECT

 public:
  // Pages for the books among `codeTypes` whose index has entries for `query`.
  MIndexResultPS(CIFSearch& search, const std::string& query, uint32_t codeTypes, QWidget* parent = nullptr);
  QTabWidget& tabs() const { return *tabs_; }
  MIndexResultPP* page(int index) const;
  QPushButton& selectButton() const { return *select_; }
  // After Select: the code of the chosen entry.
  const PackedCode& selectedCode() const { return selected_; }

 public slots:
  void accept() override;
  void done(int result) override;

 private:
  void refreshSelect();

  QTabWidget* tabs_;
  QPushButton* select_;
  PackedCode selected_;
};

}  // namespace kes::search
