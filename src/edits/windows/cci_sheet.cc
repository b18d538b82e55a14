/*
 * The unbundles sheet: one tab page for each CCI page of the code. Each CciPage lists code, reason
 * and modifier sorted by code. It has a find box that jumps to the first code with the typed
 * prefix and a line with the current code's description. Selecting a row sends codeSelected, which
 * stores the code in the sheet and enables Select. Double-clicking or Select asks for the code's
 * text. The active tab is restored and saved under one settings key.
 */
#include "edits/windows/cci_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "edits/cci.h"
#include "edits/record_fetch.h"
#include "edits/windows/text_table_model.h"
#include "edits/windows/list_setup.h"
#include "settings/message_sink.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {
namespace {

std::vector<QStringList> rowsOf(const CciPageContent& content) {
  std::vector<QStringList> rows;
  rows.reserve(content.rows.size());
  for (const CciRow& row : content.rows)
    rows.push_back({kes::ui::fromData(row.code), kes::ui::fromData(row.reason), kes::ui::fromData(row.modifier)});
  return rows;
}

}  // namespace

CciPage::CciPage(const CciPageContent& content, const QString& versionLine, QWidget* parent)
    : QWidget(parent),
      model_(new TextTableModel({tr("Code"), tr("Reason (NTIS)"), tr("Modifier")}, rowsOf(content), this)),
      list_(new QTreeView(this)),
      find_(new QLineEdit(this)),
      description_(new QLineEdit(this)) {
  auto* heading = readOnlyLine(kes::ui::fromData(content.heading), tr("Heading"), this);
  auto* findLabel = new QLabel(tr("&Find"), this);
  findLabel->setBuddy(find_);
  // Five characters hold one code. The width fits six wide letters plus 12 pixels.
  find_->setMaxLength(5);
  find_->setMaximumWidth(find_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 12);
  find_->setAccessibleName(tr("Find"));
  setupTable(*list_, model_, tr("Pairs"), {50, 265, 80});
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  description_->setReadOnly(true);
  description_->setAccessibleName(tr("Description"));
  auto* version = readOnlyLine(versionLine, tr("Version"), this);

  auto* findRow = new QHBoxLayout;
  findRow->addWidget(findLabel);
  findRow->addWidget(find_);
  findRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(findRow);
  layout->addWidget(list_, 1);
  layout->addWidget(description_);
  layout->addWidget(version);

  // The first row's description is shown before any selection. An empty code leaves the line
  // blank.
  showDescription(model_->text(0, 0));
  connect(find_, &QLineEdit::textEdited, this, &CciPage::find);
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& row) {
    const QString code = model_->text(row.row(), 0);
    showDescription(code);
    // An empty code is never announced, so the sheet never stores an empty pick.
    if (!code.isEmpty()) emit codeSelected(code);
  });
  connect(list_, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& row) { emit codeActivated(model_->text(row.row(), 0)); });
}

QString CciPage::selectedCode() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  // Returns the first selected row's code, or an empty string when nothing is selected.
  return rows.isEmpty() ? QString() : model_->text(rows.first().row(), 0);
}

void CciPage::showDescription(const QString& code) {
  if (code.isEmpty()) return;
  // The shown code text is converted back to data and parsed with FromText to look up its
  // description.
  description_->setText(kes::ui::fromData(shownDescription(PackedCode::FromText(kes::ui::toData(code)))));
  description_->setCursorPosition(0);
}

void CciPage::find(const QString& prefix) {
  // The search runs on user edits only. With no match the current row stays where it is.
  const int row = model_->findPrefix(0, prefix);
  if (row < 0) return;
  const QModelIndex index = model_->index(row, 0);
  // Selecting the whole row makes currentRowChanged update the description and the sheet's pick.
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

CciSheet::CciSheet(CCI& cci, const PackedCode& code, QWidget* parent) : ViewerSheet(parent) {
  const CciSheetContent content = cciSheetContent(cci, code);
  setWindowTitle(kes::ui::fromData(content.title));
  setHelpTopic(QStringLiteral("190"));
  const QString version = kes::ui::fromData(content.versionLine);
  for (const CciPageContent& pageContent : content.pages) {
    auto* page = new CciPage(pageContent, version);
    addPage(page, kes::ui::fromData(pageContent.caption));
    connect(page, &CciPage::codeSelected, this, [this](const QString& picked) {
      picked_ = picked;
      selectButton()->setEnabled(true);
    });
    // A double click asks for the code's text at once and leaves the sheet open.
    connect(page, &CciPage::codeActivated, this, &ViewerSheet::showCodeTextRequested);
  }
  connect(selectButton(), &QPushButton::clicked, this, &CciSheet::pick);
  // The active tab is restored only after all pages are added, so the saved index can refer to any
  // page.
  kes::ui::restoreActivePage(*tabs(), kes::keys::kSheetCptUnbundles);
  resize(520, 440);
}

CciPage* CciSheet::page(int index) const { return qobject_cast<CciPage*>(tabs()->widget(index)); }

void CciSheet::pick() {
  // Nothing happens without a picked code. Otherwise the request is emitted before the sheet
  // closes.
  if (picked_.isEmpty()) return;
  emit showCodeTextRequested(picked_);
  accept();
}

void CciSheet::rememberState() { kes::ui::saveActivePage(*tabs(), kes::keys::kSheetCptUnbundles); }

void openCciSheet(QWidget* parent, CCI& cci, const PackedCode& code, const ViewerRequests& requests) {
  // Only CPT and HCPCS codes have unbundles. Any other type shows an error and opens no sheet.
  if (code.CodeType() != CT_CPT && code.CodeType() != CT_HCPCS) {
    showMessage("Invalid code type in MKesClientView::OnUnbundle()", "", Icon::Error);
    return;
  }
  CciSheet sheet(cci, code, parent);
  connectRequests(sheet, requests);
  sheet.exec();
}

}  // namespace kes::edits::ui
