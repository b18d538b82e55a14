// The Data Version dialog: the version label of each installed data set, read afresh from
// data/dataversions.ini each time it opens.
#pragma once

#include <QDialog>

namespace kes::updates {

class DataVersionDialog final : public QDialog {
 public:
  explicit DataVersionDialog(QWidget* parent = nullptr);
};

// Opens the dialog modally over `parent`, as the lookup dialog's "Data Versions" command does.
void openDataVersionDialog(QWidget* parent);

}  // namespace kes::updates
