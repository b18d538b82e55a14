/*
 * Backs the tabular listing view with a TabularListing and one RowLayout per row. Every change of
 * the listing, of the sticky-note lookup, or of the width and font goes through a model reset that
 * calls relayout(). relayout() measures each row with a per-byte width table, wraps it into
 * display rows, picks the bold leading code and decides whether the row shows a note icon. data()
 * and the delegate then read only these cached layouts, so layouts_ must always have one entry per
 * listing row.
 */
#include "display/windows/tabular_list_model.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <array>

#include "ui/text_codec.h"

namespace kes::display {
namespace {

// Measured in the bold font, these seven characters give the width of the CPT/HCPCS code column:
// five code characters and two blanks of gap.
constexpr char kCodeColumnText[] = "00000  ";

bool isIcdType(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3 || type == CT_ICD10CM; }

// The code drawn bold at the start of an ICD row: the row's leading code, up to its first
// blank or tab, at most 7 (ICD-9-CM) or 8 (ICD-10-CM) characters.
std::string leadingBoldCode(const TabularListing& listing, int row) {
  const std::string& text = listing.rows()[size_t(row)].text;
  // Unless findCodeReference reports a reference starting at position 0, the row gets no bold
  // code.
  if (findCodeReference(text) != 0) return {};
  const size_t most = listing.codeType() == CT_ICD10CM ? 8 : 7;
  // find_first_of gives npos when the text has no blank or tab, so the min still caps the code at
  // 7 or 8 characters.
  std::string code = text.substr(0, std::min(text.find_first_of(" \t"), most));
  const PackedCode packed =
      listing.codeType() == CT_ICD10CM ? PackedCode::FromTextAs(code, 16) : PackedCode::FromText(code);
  // An invalid code and the text "000" both leave the row without a bold code.
  if (!packed.IsValid() || code == "000") return {};
  return code;
}

}  // namespace

TabularListModel::TabularListModel(QObject* parent) : QAbstractListModel(parent) {}

// The change runs between beginResetModel and endResetModel, so views never see rows whose layouts
// are not yet rebuilt. relayout must come after the change because it sizes layouts_ from the new
// rows.
void TabularListModel::reset(const std::function<void()>& change) {
  beginResetModel();
  change();
  relayout();
  endResetModel();
}

int TabularListModel::showCode(const std::string& codeText) {
  int shown = 0;
  reset([&] { shown = listing_.showCode(codeText); });
  return shown;
}

bool TabularListModel::showNext() {
  bool moved = false;
  reset([&] { moved = listing_.showNext(); });
  return moved;
}

bool TabularListModel::showPrevious() {
  bool moved = false;
  reset([&] { moved = listing_.showPrevious(); });
  return moved;
}

void TabularListModel::clear() {
  reset([&] { listing_.clear(); });
}

void TabularListModel::setStickyNotes(StickyNoteLookup lookup) {
  notes_ = std::move(lookup);
  // The change is empty, but the reset still makes relayout recompute hasNote for every row with
  // the new lookup.
  reset([] {});
}

std::optional<std::string> TabularListModel::stickyNoteOf(int row) const {
  // Gives nothing when there is no lookup, when the row is out of range, or when the row's line
  // has no valid code.
  if (!notes_ || row < 0 || row >= rowCount()) return std::nullopt;
  const PackedCode code = listing_.codeAtLine(row);
  return code.IsValid() ? notes_(code) : std::nullopt;
}

QFont TabularListModel::boldFont() const {
  QFont bold = font_;
  bold.setBold(true);
  return bold;
}

void TabularListModel::setLayoutWidth(int width, const QFont& font) {
  // Returning early when neither value changed avoids a full reset and a re-wrap of every row.
  if (width == width_ && font == font_) return;
  width_ = width;
  font_ = font;
  beginResetModel();
  relayout();
  endResetModel();
}

int TabularListModel::textLeft(int row) const {
  // Non-ICD rows start just after the icon column. ICD rows move right kIcdIndentStep pixels per
  // indent: indent 2 gives 16 + 3*2 = 22.
  if (!isIcdType(listing_.codeType())) return kIconColumn;
  return kIconColumn + kIcdIndentStep * listing_.rows()[size_t(row)].indent;
}

void TabularListModel::relayout() {
  const QFontMetrics metrics(font_);
  // Lines are 20% taller than the font: a font height of 15 gives ceil(18.0) = 18 pixels.
  lineHeight_ = int(std::ceil(metrics.height() * 1.2));
  codeColumn_ = QFontMetrics(boldFont()).horizontalAdvance(QString::fromLatin1(kCodeColumnText));
  // Widths from a table of the code page's characters: no text shaping per word. Kerning can
  // make a drawn word a little narrower or wider, so a small part of the width is kept free.
  std::array<int, 256> advance{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    advance[size_t(c)] = metrics.horizontalAdvance(ui::fromData(std::string_view(&byte, 1)));
  }
  const MeasureText measure = [&advance](std::string_view word) {
    int width = 0;
    for (char c : word) width += advance[static_cast<unsigned char>(c)];
    // Adds the 2% allowance: a word measured at 250 pixels counts as 255.
    return width + width / 50;
  };
  const uint32_t type = listing_.codeType();
  const bool icd = isIcdType(type);
  // assign rebuilds every layout from defaults, so no field from an earlier fill carries over.
  layouts_.assign(listing_.rows().size(), {});
  for (size_t i = 0; i < layouts_.size(); ++i) {
    const TabularRow& row = listing_.rows()[i];
    RowLayout& layout = layouts_[i];
    const int index = static_cast<int>(i);
    if (icd) {
      layout.boldCode = leadingBoldCode(listing_, index);
      // ICD rows wrap their whole text, bold code included, in the width left after the margins
      // for their indent.
      const int width = width_ - rowTextMargin(type, row.indent, 0);
      layout.displayRows = wrapText(row.text, width, measure);
    } else if (row.whole) {
      layout.displayRows = wrapText(row.text, width_ - rowTextMargin(type, 0, 0), measure);
    } else {
      // The first five characters are the bold code, and the description starts at character 6,
      // after one separator. The min keeps substr valid for texts shorter than 6, and wrapping
      // stops at kMaxProcedureDisplayRows.
      layout.boldCode = row.text.substr(0, 5);
      const int width = width_ - rowTextMargin(type, row.indent, codeColumn_);
      layout.displayRows = wrapText(std::string_view(row.text).substr(std::min<size_t>(6, row.text.size())), width,
                                    measure, TabularListing::kMaxProcedureDisplayRows);
    }
    // ICD notes belong to the code above them; only the code's own row shows its note icon.
    layout.hasNote = (!icd || !layout.boldCode.empty()) && stickyNoteOf(index).has_value();
  }
}

int TabularListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(listing_.rows().size());
}

QVariant TabularListModel::data(const QModelIndex& index, int role) const {
  // A row index beyond the listing gives an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      QString text = ui::fromData(listing_.rows()[size_t(row)].text);
      // Tabs become blanks in both the display and the accessibility text.
      text.replace(QLatin1Char('\t'), QLatin1Char(' '));
      return text;
    }
    case Qt::ToolTipRole: {
      if (!layouts_[size_t(row)].hasNote) return {};
      auto note = stickyNoteOf(row);
      return note ? QVariant(ui::fromData(*note)) : QVariant();
    }
    case Qt::SizeHintRole: {
      // A row with no display rows still takes one line, so no row is ever zero pixels high.
      const int rows = std::max<int>(1, static_cast<int>(layouts_[size_t(row)].displayRows.size()));
      return QSize(width_, rows * lineHeight_);
    }
    default: return {};
  }
}

}  // namespace kes::display
