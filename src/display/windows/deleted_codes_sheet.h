// The "Deleted Codes" viewer: one page per code book of the deleted-code list, each a list
// of the book's deleted codes with the date of the deletion and the codes that replace them.
// Double-clicking a code in a cross-reference asks the lookup dialog to show that code.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "codes/packed_code.h"
#include "display/deleted_codes.h"

class QTabWidget;
class QTreeWidget;

namespace kes::display {

// One page: the entries of one book.
class MDeletedCodePP final : public QWidget {
  Q_OBJECT

 public:
  MDeletedCodePP(const DeletedCodeList& list, uint32_t bookBit, const QString& rowToSelect,
                 QWidget* parent = nullptr);
  QTreeWidget& list() const { return *list_; }
  // The character of the cross-reference under a point of the list's viewport (k of the
  // pick), or -1 left of the column.
  int crossReferenceCharacterAt(const QPoint& viewportPos) const;

 signals:
  void codePicked(const QString& codeText);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fill();
  void pickAt(const QPoint& viewportPos);

  const DeletedCodeList& source_;
  uint32_t bookBit_;
  QString rowToSelect_;
  QTreeWidget* list_;
  bool filled_ = false;
};

class MDeletedCodePS final : public QDialog {
  Q_OBJECT

 public:
  // Opens on the page of `code`'s book (the first page when there is none) with the row whose
  // code text is `rowToSelect` selected.
  MDeletedCodePS(const DeletedCodeList& list, const PackedCode& code, const std::string& rowToSelect,
                 QWidget* parent = nullptr);
  QTabWidget& tabs() const { return *tabs_; }
  MDeletedCodePP* page(int index) const;

 signals:
  void showCodeTextRequested(const QString& codeText);

 public slots:
  void done(int result) override;

 private:
  QTabWidget* tabs_;
};

}  // namespace kes::display
