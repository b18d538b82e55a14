/*
 * Builds a modal legend dialog for one code type. titleOf supplies the window title and also
 * serves as the test for a supported type. The constructor lays out every legend entry as an icon
 * and a label in two columns. open() checks the type and shows an error message for an unsupported
 * one; otherwise it runs the dialog on the stack until OK closes it.
 */
#include "display/windows/color_legend_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codes/code_types.h"
#include "display/color_codes.h"
#include "display/windows/color_icons.h"
#include "settings/message_sink.h"
#include "ui/text_codec.h"

namespace kes::display {

QString ColorLegendDialog::titleOf(uint32_t codeType) {
  switch (codeType) {
    case CT_CPT: return tr("CPT Color Coding Legend");
    case CT_HCPCS: return tr("HCPCS Color Coding Legend");
    case CT_ICD9_VOL12: return tr("ICD-9 Vol.1 Color Coding Legend");
    case CT_ICD9_VOL3: return tr("ICD-9 Vol. 3 Color Coding Legend");
    case CT_ICD10CM: return tr("ICD-10-CM Color Coding Legend");
    default: return {};
  }
}

ColorLegendDialog::ColorLegendDialog(uint32_t codeType, QWidget* parent) : QDialog(parent) {
  setWindowTitle(titleOf(codeType));
  setAccessibleName(windowTitle());
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  const auto entries = allLegendEntries(codeType);
  // Two columns of icon and label, filled top to bottom.
  const int perColumn = (static_cast<int>(entries.size()) + 1) / 2;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const LegendEntry& e = entries[size_t(i)];
    auto* icon = new QLabel(this);
    // The pixmap is rendered at the dialog's device pixel ratio, so the painted icon stays sharp
    // on high-density screens.
    icon->setPixmap(colorIcon(codeType, e.icon).pixmap(QSize(kColorIconWidth, kColorIconHeight), devicePixelRatioF()));
    const bool sticky = isStickyNoteEntry(codeType, e);
    // The sticky-note entry gets a fixed label instead of its legend text.
    auto* label = new QLabel(sticky ? tr("Sticky Note") : ui::fromData(legendText(codeType, e.text)), this);
    icon->setAccessibleName(label->text());
    // Entries fill the column pairs 0–1 and 2–3. With 25 entries, index 13 lands at row 0, column
    // 2.
    const int column = (i / perColumn) * 2, row = i % perColumn;
    grid->addWidget(icon, row, column);
    grid->addWidget(label, row, column + 1);
  }
  // Only the label columns stretch, so the icon columns keep their width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  ok->setAccessibleName(tr("OK"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addWidget(buttons);
}

void ColorLegendDialog::open(uint32_t codeType, QWidget* parent) {
  // An empty title from titleOf marks an unsupported type, which gets an error message instead of
  // a dialog.
  if (titleOf(codeType).isEmpty()) {
    showMessage("Invalid code type in MBaseDialog::OnLegend()", "", Icon::Error);
    return;
  }
  ColorLegendDialog dialog(codeType, parent);
  dialog.exec();
}

}  // namespace kes::display
