/*
 * Builds the read-only policy viewer from policiesOf(code): one tab per policy page, each holding
 * that page's body as read-only text under its caption. The Select button is hidden and Cancel
 * becomes the default OK button. openPolicySheet wires the caller's requests and then runs the
 * sheet modally; closing it in any way reports the sheet's window number through windowClosed.
 */
#include "edits/windows/policy_sheet.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "edits/policy_texts.h"
#include "edits/windows/list_setup.h"
#include "ui/text_codec.h"

namespace kes::edits::ui {

PolicySheet::PolicySheet(const PackedCode& code, QWidget* parent) : ViewerSheet(parent) {
  const PolicyContent content = policiesOf(code);
  setWindowTitle(kes::ui::fromData(content.title));
  setHelpTopic(QStringLiteral("68"));
  selectButton()->hide();
  cancelButton()->setText(tr("&OK"));
  cancelButton()->setAccessibleName(tr("OK"));
  cancelButton()->setDefault(true);
  for (const PolicyPage& policy : content.pages) {
    auto* page = new QWidget;
    const QString caption = kes::ui::fromData(policy.caption);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(readOnlyText(displayText(policy.body), caption, page));
    addPage(page, caption);
  }
  // A code with no policy still gets one empty page, so the sheet never opens with no tabs.
  if (content.pages.empty()) addPage(new QWidget, tr("Policy"));
  connect(this, &QDialog::finished, this, [this] { emit windowClosed(kWindowNumber); });
  resize(540, 400);
}

void openPolicySheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests) {
  PolicySheet sheet(code, parent);
  connectRequests(sheet, requests);
  sheet.exec();
}

}  // namespace kes::edits::ui
