/*
 * Builds the modal DRG crosscode sheet of an ICD-9-CM code. Each DrgPageContent becomes a DrgPage
 * tab showing the heading and MDC side by side, the DRG title, three right-aligned figures and the
 * footnote. The sheet's select button becomes an always-enabled OK that simply accepts, and the
 * active tab is restored on opening and saved through rememberState.
 */
#include "edits/windows/drg_sheet.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "edits/windows/list_setup.h"
#include "settings/message_sink.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {

DrgPage::DrgPage(const DrgPageContent& content, QWidget* parent) : QWidget(parent) {
  auto* heading = new QLabel(kes::ui::fromData(content.heading), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* mdc = new QLabel(kes::ui::fromData(content.mdc), this);
  mdc->setFont(bold);
  auto* title = readOnlyText(kes::ui::fromData(content.title), tr("DRG title"), this);
  // The title box is capped at three text lines plus 12 pixels; with a 16-pixel line spacing that
  // is 60 pixels.
  title->setMaximumHeight(title->fontMetrics().lineSpacing() * 3 + 12);

  auto* figures = new QFormLayout;
  auto addFigure = [&](const QString& label, const std::string& value, const QString& name) {
    auto* field = readOnlyLine(kes::ui::fromData(value), name, this);
    field->setAlignment(Qt::AlignRight);
    // Each figure field is capped at the width of twelve zeros in its own font.
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")));
    figures->addRow(label, field);
  };
  addFigure(tr("Geometric mean length of stay (GMLOS):"), content.geometricMeanStay, tr("GMLOS"));
  addFigure(tr("Arithmetic mean length of stay (AMLOS):"), content.arithmeticMeanStay, tr("AMLOS"));
  addFigure(tr("Relative weight (RW):"), content.relativeWeight, tr("Relative weight"));

  auto* footnoteLabel = new QLabel(tr("Footnote:"), this);
  // Only the footnote goes through displayText, which turns "\r\n" breaks into "\n" for the text
  // box.
  auto* footnote = readOnlyText(displayText(content.footnote), tr("Footnote"), this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(heading, 0, 0);
  layout->addWidget(mdc, 0, 1, Qt::AlignRight);
  layout->addWidget(title, 1, 0, 1, 2);
  layout->addLayout(figures, 2, 0, 1, 2);
  layout->addWidget(footnoteLabel, 3, 0, 1, 2);
  layout->addWidget(footnote, 4, 0, 1, 2);
  // Row 4 takes all spare height, so the footnote grows with the window while the rows above keep
  // their size.
  layout->setRowStretch(4, 1);
}

DrgSheet::DrgSheet(const PackedCode& code, QWidget* parent) : ViewerSheet(parent) {
  setWindowTitle(QStringLiteral("DRG Crosscodes - ") + kes::ui::fromData(code.ToText()));
  setHelpTopic(QStringLiteral("133"));
  selectButton()->setText(tr("OK"));
  selectButton()->setAccessibleName(tr("OK"));
  selectButton()->setEnabled(true);
  cancelButton()->setText(tr("Cancel"));
  connect(selectButton(), &QPushButton::clicked, this, &QDialog::accept);
  for (const DrgPageContent& content : drgPages(code))
    addPage(new DrgPage(content), kes::ui::fromData(content.caption));
  // A code without DRG pages still gets one empty "DRG" tab, so the sheet never opens without a
  // page.
  if (tabs()->count() == 0) addPage(new QWidget, tr("DRG"));
  kes::ui::restoreActivePage(*tabs(), kes::keys::kSheetDrgCrosscode);
  resize(500, 400);
}

void DrgSheet::rememberState() { kes::ui::saveActivePage(*tabs(), kes::keys::kSheetDrgCrosscode); }

void openDrgSheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests) {
  // Only ICD-9-CM volume 1-2 and volume 3 codes have this sheet; any other type shows an error and
  // returns without opening it.
  if (code.CodeType() != CT_ICD9_VOL12 && code.CodeType() != CT_ICD9_VOL3) {
    showMessage("Invalid code type in MBaseDialog::OnDRG()", "", Icon::Error);
    return;
  }
  DrgSheet sheet(code, parent);
  connectRequests(sheet, requests);
  sheet.exec();
}

}  // namespace kes::edits::ui
