// The Print Report dialog: the reports to print, in the groups "General Reports" and "Code
// Specific Reports", each enabled only when it has something to print; "&Setup ..." opens
// the Page Setup dialog of the print view.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "print/print_context.h"
#include "print/report_table.h"

class QCheckBox;
class QPushButton;

namespace kes::print {

class MPrint;

inline constexpr const char* kNothingSelected = "You must SELECT one or more PRINT OPTIONS to print.";
inline constexpr const char* kPrintErrorCaption = "Print Error";

class MPrintDlg : public QDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog.
  MPrintDlg(QWidget* parent, MPrint& view, const PrintContext& context);

  // The report bits of the ticked boxes.
  int selectedBits() const;
  QCheckBox* box(int control) const;
  QPushButton* printButton() const { return print_; }
  QPushButton* setupButton() const { return setup_; }
  QPushButton* helpButton() const { return help_; }

 signals:
  void helpRequested();

 private:
  void updatePrintButton();
  void printClicked();

  MPrint& view_;
  std::vector<std::pair<QCheckBox*, ReportOption>> boxes_;
  QPushButton* print_;
  QPushButton* setup_;
  QPushButton* help_;
};

// What the lookup window's "&Print ..." does: the Page Setup dialog first (whatever the user
// answers there), then the Print Report dialog for `context`; on Print the standard Print
// dialog picks the printer or file, and the chosen reports are printed. `help` (may be empty)
// answers the dialog's Help button. Returns true when a job printed.
bool openPrintReports(QWidget* parent, MPrint& view, const PrintContext& context,
                      const std::function<void()>& help = {});

}  // namespace kes::print
