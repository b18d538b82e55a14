// The lookup window run without a person: the search of a text, the first billable result
// chosen, a screenshot, OK. `make run` uses it where there is no display.
#pragma once

#include <QString>

namespace kes::lookup {

class MBaseDialog;

// Makes the first result that can be billed the current code (walking the result tree in
// its order); false when no result can be billed.
bool selectFirstBillable(MBaseDialog& dialog);

// Shows the dialog, searches `text`, selects the first billable result, writes
// lookup-demo.png (into $KES_SCREENSHOT_DIR, else the program directory's ../screenshots),
// confirms and prints the chosen code and description. Returns the exit status.
int runDemo(MBaseDialog& dialog, const QString& text);

}  // namespace kes::lookup
