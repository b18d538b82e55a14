// The command buttons of the lookup window's bottom row that open other parts of the
// program: "P&references ..." (the window takes the values over), "Data Versions", the
// data-update command (which ends the program when data was staged), "&Print ..." and
// "&Help" (the current code's book), and F1 for the help contents.
#pragma once

#include <QObject>

namespace kes::lookup {

class LookupObjects;
class MBaseDialog;

class BottomRowCommands final : public QObject {
  Q_OBJECT

 public:
  BottomRowCommands(MBaseDialog& dialog, LookupObjects& objects);

 public slots:
  void preferences();
  void dataVersions();
  void dataUpdates();
  // Page Setup, whatever the answer, then the Print Report dialog; the listing gets the focus
  // and shows the code again.
  void print();
  void help();

 private:
  MBaseDialog& dialog_;
  LookupObjects& objects_;
};

// The help topic of the "&Help" button for a code type: ICD-9-CM 11200, CPT 11300, HCPCS
// 12037; 0 (the contents) for any other.
int bookHelpTopic(uint32_t codeType);

}  // namespace kes::lookup
