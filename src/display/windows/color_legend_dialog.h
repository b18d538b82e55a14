// The colour-coding legend of a code book: every icon of the book with its meaning, and OK.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

namespace kes::display {

class ColorLegendDialog final : public QDialog {
  Q_OBJECT

 public:
  ColorLegendDialog(uint32_t codeType, QWidget* parent = nullptr);
  // The title of a code type's legend; empty for a type without one.
  static QString titleOf(uint32_t codeType);
  // Opens the legend of `codeType` modally; a type without a legend shows
  // "Invalid code type in MBaseDialog::OnLegend()".
  static void open(uint32_t codeType, QWidget* parent);
};

}  // namespace kes::display
