/*
 * Builds the "Specify Code Type" dialog from narrowPages: one tab per page and one check box per
 * section. A box is enabled and ticked only when its section's bit is in the starting mask. Each
 * click recomputes mask_ from that page's boxes with applyNarrowPage. OK turns the original and
 * current masks into result_ through finishNarrowing. run returns that result, or 0 on cancel. The
 * active tab is restored in the constructor and saved in done.
 */
#include "search/windows/narrow_sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "search/result_tree.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::search {

NarrowPS::NarrowPS(uint32_t mask, QWidget* parent)
    : QDialog(parent), original_(mask), mask_(mask), tabs_(new QTabWidget(this)) {
  setWindowTitle(tr("Specify Code Type"));
  setAccessibleName(windowTitle());
  tabs_->setAccessibleName(tr("Code books"));
  const auto& pages = narrowPages();
  for (size_t p = 0; p < pages.size(); ++p) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* explanation = new QLabel(
        tr("The search results contain codes from different sections of the book. Clear the sections "
           "you do not want to see; the sections that stay ticked are kept."),
        page);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // boxes_ runs parallel to narrowPages: boxes_[p][b] is the box of pages[p].boxes[b], which
    // boxOf and boxClicked rely on.
    boxes_.emplace_back();
    for (const NarrowBox& b : pages[p].boxes) {
      auto* box = new QCheckBox(ui::fromData(b.caption), page);
      box->setAccessibleName(box->text());
      // A section missing from the mask can never be ticked, so the sheet can only remove
      // sections.
      const bool present = (mask & b.bit) != 0;
      box->setEnabled(present);
      box->setChecked(present);
      // The page index is captured by value, so each click rereads only that page's boxes.
      connect(box, &QCheckBox::clicked, this, [this, p] { boxClicked(p); });
      layout->addWidget(box);
      boxes_.back().push_back(box);
    }
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As wide as the longest section name, so that the explanation wraps inside the page.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width adds room for a vertical scroll bar plus a 4-pixel margin, so the widest box is
    // not clipped when the page scrolls.
    scroll->setMinimumWidth(page->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    tabs_->addTab(scroll, ui::fromData(pages[p].title));
  }
  ui::restoreActivePage(*tabs_, keys::kSheetSpecifyCodeType);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  ok->setAccessibleName(tr("OK"));
  cancel->setAccessibleName(tr("Cancel"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &NarrowPS::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  // The width follows the layout; the height is fixed at 560.
  resize(sizeHint().width(), 560);
}

QCheckBox* NarrowPS::boxOf(uint32_t bit) const {
  const auto& pages = narrowPages();
  for (size_t p = 0; p < pages.size(); ++p)
    for (size_t b = 0; b < pages[p].boxes.size(); ++b)
      if (pages[p].boxes[b].bit == bit) return boxes_[p][b];
  return nullptr;
}

void NarrowPS::boxClicked(size_t page) {
  std::vector<bool> checked;
  for (QCheckBox* box : boxes_[page]) checked.push_back(box->isChecked());
  // Every box state of the page goes in, in the same order as the page's boxes.
  mask_ = applyNarrowPage(mask_, narrowPages()[page], checked);
}

void NarrowPS::accept() {
  // result_ is set only on OK; a cancelled sheet keeps 0.
  result_ = finishNarrowing(original_, mask_);
  QDialog::accept();
}

void NarrowPS::done(int result) {
  ui::saveActivePage(*tabs_, keys::kSheetSpecifyCodeType);
  QDialog::done(result);
}

uint32_t NarrowPS::run(uint32_t mask, QWidget* parent) {
  NarrowPS sheet(mask, parent);
  // Cancel gives 0, the same value that finishNarrowing yields when nothing changed.
  return sheet.exec() == QDialog::Accepted ? sheet.narrowedMask() : 0;
}

}  // namespace kes::search
