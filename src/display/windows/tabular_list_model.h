// The model of the tabular listing: the rows of a TabularListing, each laid out once per
// fill and width into display rows (wrapped at blanks), so that painting does no wrapping.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/tabular_listing.h"

namespace kes::display {

// A code's sticky-note text for the current user, or nothing (the sticky-note store answers).
using StickyNoteLookup = std::function<std::optional<std::string>(const PackedCode& code)>;

class TabularListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  // Extra pixels around the text of an ICD row and the fixed columns of a row.
  static constexpr int kIconColumn = 16;    // the sticky-note icon
  static constexpr int kIcdIndentStep = 3;  // per leading blank or tab

  struct RowLayout {
    std::vector<std::string> displayRows;
    std::string boldCode;  // the code drawn bold at the start (empty: none)
    bool hasNote = false;
  };

  explicit TabularListModel(QObject* parent = nullptr);

  // Fills the rows for a code text; returns the number of rows.
  int showCode(const std::string& codeText);
  bool showNext();
  bool showPrevious();
  void clear();
  const TabularListing& listing() const { return listing_; }

  // Lays the rows out for a list `width` pixels wide in `font`; done again only when either
  // changed.
  void setLayoutWidth(int width, const QFont& font);
  const RowLayout& layoutOf(int row) const { return layouts_.at(size_t(row)); }
  int lineHeight() const { return lineHeight_; }
  // The x of a row's text, and of a CPT/HCPCS description (after the code column).
  int textLeft(int row) const;
  int codeColumnWidth() const { return codeColumn_; }
  const QFont& font() const { return font_; }
  QFont boldFont() const;

  void setStickyNotes(StickyNoteLookup lookup);
  std::optional<std::string> stickyNoteOf(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void relayout();
  void reset(const std::function<void()>& change);

  TabularListing listing_;
  std::vector<RowLayout> layouts_;
  StickyNoteLookup notes_;
  QFont font_;
  int width_ = 0;
  int lineHeight_ = 16;
  int codeColumn_ = 40;
};

}  // namespace kes::display
