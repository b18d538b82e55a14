/*
 * Builds the Data Version dialog: a heading, one label and value pair for each visible entry of
 * dataVersionRows, then an OK button. Hidden entries leave no gap because the grid row only
 * advances for shown ones. Each pair's object names carry its control numbers, which the test uses
 * to find a value.
 */
#include "updates/windows/data_version_window.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/text_codec.h"
#include "updates/data_versions.h"

namespace kes::updates {
namespace {

// Wide enough for the four CCI labels of a row on one or two lines.
constexpr int kValueWidth = 260;

}  // namespace

DataVersionDialog::DataVersionDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kDataVersionCaption);
  setAccessibleName(kDataVersionCaption);

  auto* heading = new QLabel(kDataVersionHeading);
  heading->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setColumnMinimumWidth(1, kValueWidth);
  grid->setColumnStretch(1, 1);
  int row = 0;
  for (const DataVersionRow& r : dataVersionRows()) {
    if (!r.visible) continue;
    auto* label = new QLabel(kes::ui::fromData(r.label));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* value = new QLabel(kes::ui::fromData(r.value));
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Support asks for these labels: they can be selected and copied.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The accessible name is the label without its colons, so "CPT codes and descriptions:"
    // becomes "CPT codes and descriptions".
    value->setAccessibleName(QString(r.label.c_str()).remove(':'));
    // A labelControl of 8016 names the label "label8016"; a valueControl of 8017 names the value
    // "value8017".
    label->setObjectName(QString("label%1").arg(r.labelControl));
    value->setObjectName(QString("value%1").arg(r.valueControl));
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addSpacing(6);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addWidget(buttons);
  // OK is both default and focused, so Return closes the dialog as accepted.
  ok->setFocus();
}

void openDataVersionDialog(QWidget* parent) {
  DataVersionDialog dialog(parent);
  dialog.exec();
}

}  // namespace kes::updates
