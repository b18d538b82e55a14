/*
 * Shows the modifiers of a CPT or HCPCS code in a modeless window whose table is refilled for each
 * code. ModifierWindows keeps one window per book behind a QPointer and creates it on first show,
 * wiring its help requests once. It then shows, raises and refills that window. OK only hides the
 * window, and a non-spontaneous hide reports the book's window number through windowClosed.
 */
#include "edits/windows/modifiers_window.h"

#include <QHideEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "edits/modifier_list.h"
#include "edits/windows/list_setup.h"
#include "edits/windows/text_table_model.h"
#include "settings/message_sink.h"
#include "ui/text_codec.h"

namespace kes::edits::ui {

ModifiersWindow::ModifiersWindow(QWidget* parent)
    : QDialog(parent), list_(new QTreeView(this)), ok_(namedButton(tr("&OK"), this)),
      help_(namedButton(tr("&Help"), this)) {
  setModal(false);
  ok_->setDefault(true);
  setupTable(*list_, new TextTableModel({tr("Modifier"), tr("Description")}, {}, list_), tr("Modifiers"), {50, 400});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttonRow({ok_, help_}));
  connect(ok_, &QPushButton::clicked, this, &QDialog::hide);
  connect(help_, &QPushButton::clicked, this, [this] {
    // The help topic follows the type of the code last shown, so showCode must have run for the
    // HCPCS topic to be picked.
    emit helpRequested(codeType_ == CT_HCPCS ? QStringLiteral("217") : QStringLiteral("189"));
  });
  resize(520, 300);
}

void ModifiersWindow::showCode(const PackedCode& code) {
  codeType_ = code.CodeType();
  const ModifierContent content = modifiersOf(code);
  setWindowTitle(kes::ui::fromData(content.title));
  std::vector<QStringList> rows;
  for (const ModifierRow& row : content.rows)
    rows.push_back({kes::ui::fromData(row.modifier), kes::ui::fromData(row.description)});
  // The old model and selection model are read before setupTable replaces them and deleted only
  // afterwards, so the view never points at a deleted model.
  QAbstractItemModel* oldModel = list_->model();
  QItemSelectionModel* oldSelection = list_->selectionModel();
  setupTable(*list_, new TextTableModel({tr("Modifier"), tr("Description")}, std::move(rows), list_),
             tr("Modifiers"), {50, 400});
  delete oldSelection;  // the view leaves the old selection model to its owner
  delete oldModel;
}

void ModifiersWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Spontaneous hides, such as those the window system causes, are not reported.
  if (!event->spontaneous())
    emit windowClosed(codeType_ == CT_HCPCS ? kHcpcsWindowNumber : kCptWindowNumber);
}

ModifierWindows::ModifierWindows(QWidget* owner, ViewerRequests requests)
    : owner_(owner), requests_(std::move(requests)) {}

ModifiersWindow* ModifierWindows::window(uint32_t codeType) const {
  // Null for any other type, and for a book whose window was never made or has been deleted.
  return codeType == CT_CPT ? cpt_.data() : codeType == CT_HCPCS ? hcpcs_.data() : nullptr;
}

ModifiersWindow* ModifierWindows::show(const PackedCode& code) {
  const uint32_t type = code.CodeType();
  if (type != CT_CPT && type != CT_HCPCS) {
    showMessage("Invalid code type in MBaseDialog::OnModifier()", "", Icon::Error);
    return nullptr;
  }
  QPointer<ModifiersWindow>& slot = type == CT_CPT ? cpt_ : hcpcs_;
  // The QPointer is null both before first use and after the window is deleted, and either case
  // makes a new window.
  if (!slot) {
    slot = new ModifiersWindow(owner_);
    if (requests_.help) QObject::connect(slot, &ModifiersWindow::helpRequested, slot, requests_.help);
  }
  slot->show();
  slot->raise();
  slot->showCode(code);
  return slot;
}

}  // namespace kes::edits::ui
