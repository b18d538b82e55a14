// The window shown while a job prints: which report, on which printer, and the page; its
// Cancel stops the job after the current page.
#pragma once

#include <QDialog>

class QLabel;

namespace kes::print {

class PrintStatusDialog : public QDialog {
  Q_OBJECT

 public:
  PrintStatusDialog(QWidget* parent, const QString& printerName, const QString& portOrFile);

  void setReport(const QString& name);
  void setPage(int pageNumber);
  bool cancelled() const { return cancelled_; }

 protected:
  void reject() override;

 private:
  QLabel* report_;
  QLabel* page_;
  bool cancelled_ = false;
};

}  // namespace kes::print
