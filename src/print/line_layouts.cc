#include "print/line_layouts.h"

#include <algorithm>
#include <string_view>

#include "print/page_frame.h"
#include "print/print_data.h"

namespace kes::print {
namespace {

constexpr int kHeaderRowSize = 8;
constexpr int kHeaderRowBold = PA_BOLD;
constexpr int kHeaderRowCentred = PA_BOLD | PA_CENTER;

bool isHeading(std::string_view line) { return line.size() >= 2 && line[0] == '0' && line[1] == '|'; }

std::vector<std::string> splitFields(std::string_view line, size_t most) {
  std::vector<std::string> fields;
  while (fields.size() + 1 < most) {
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) break;
    fields.emplace_back(line.substr(0, bar));
    line.remove_prefix(bar + 1);
  }
  fields.emplace_back(line);
  return fields;
}

// A line split at its first "|"; without one the first field is empty and the rest is all.
struct FirstSplit {
  std::string first, rest;
};
FirstSplit splitFirst(std::string_view line) {
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos) return {"", std::string(line)};
  return {std::string(line.substr(0, bar)), std::string(line.substr(bar + 1))};
}

}  // namespace

// One page of a line report being printed.
class LineReport::Page {
 public:
  Page(LineReport& report, MPage& page, const PageGeometry& geometry)
      : r_(report), p_(page), g_(geometry), y_(geometry.bodyTop) {}

  void run() {
    switch (r_.layout_) {
      case LineLayout::TwoColumn: return columns(true);
      case LineLayout::OneColumn: return columns(false);
      case LineLayout::Notes: return notes();
      case LineLayout::Reference: return references();
      case LineLayout::Drg: return drgs();
    }
  }

 private:
  bool more() const { return r_.next_ < r_.lines_.size(); }
  std::string& line() { return r_.lines_[r_.next_]; }
  void finish() {
    ++r_.next_;
    placed_ = true;
  }
  // After a cut: the line is rewritten for the next page when part of it was printed;
  // otherwise it starts the next page as it is.
  void rewriteCut(std::string rewritten) {
    if (!p_.printedAny()) return;
    line() = std::move(rewritten);
    placed_ = true;
  }
  bool past() const { return y_ > g_.bodyBottom; }
  bool atTop() const { return y_ == g_.bodyTop; }
  // Prints at y from `left` to the right limit (or `right`); does not move y.
  double print(double left, int attributes, std::string_view text, int size = -1) {
    return p_.printText(y_, left, attributes, size, text);
  }
  double print(double left, double right, int attributes, std::string_view text, int size = -1) {
    return p_.printText(y_, left, right, attributes, size, text);
  }
  void blankLine() { y_ = print(g_.left, 0, ""); }

  // A heading of the two-column and one-column layouts; false when the page ends.
  bool heading(const std::string& text) {
    if (!atTop()) {
      blankLine();
      if (past()) return false;
    }
    y_ = print(g_.left, kPrintItemHeading, text);
    if (p_.cut()) return false;  // printed again, whole, on the next page
    finish();
    if (past()) return false;
    blankLine();
    return !past();
  }

  void columns(bool twoColumns) {
    while (more()) {
      const std::string current = line();
      if (isHeading(current)) {
        if (!heading(current.substr(2))) return;
        continue;
      }
      std::string rewritten;
      if (!twoColumns) {
        y_ = print(g_.left, kPrintItemPlain, current);
        rewritten = p_.overflow();
      } else {
        const size_t bar = current.find('|');
        if (bar == std::string::npos || bar == 0) {
          y_ = print(g_.left, kPrintItemPlain, current);
          rewritten = "(cont)   " + p_.overflow();
        } else {
          const std::string first = current.substr(0, bar);
          print(g_.left, kPrintItemPlain, first);
          y_ = print(g_.left + 1.0, kPrintItemPlain, current.substr(bar + 1));
          rewritten = first + " (cont)|" + p_.overflow();
        }
      }
      if (p_.cut()) {
        rewriteCut(std::move(rewritten));
        return;
      }
      finish();
      if (past()) return;
    }
  }

  void notes() {
    bool paragraph = false;
    while (more()) {
      const FirstSplit split = splitFirst(line());
      if (!split.first.empty() && split.first[0] == '0') {
        paragraph = false;
        if (!atTop()) {
          blankLine();
          if (past()) return;
        }
        y_ = print(g_.left, kPrintItemHeading, split.rest);
        if (p_.cut()) {
          rewriteCut("0|" + p_.overflow());
          return;
        }
      } else if (!split.first.empty()) {
        paragraph = true;
        if (!atTop()) {
          blankLine();
          if (past()) return;
        }
        y_ = print(g_.left, kPrintItemHeading, split.first + "\t" + split.rest);
        if (p_.cut()) {
          rewriteCut("0|" + p_.overflow());
          return;
        }
        blankLine();
      } else {
        if (!paragraph) {
          paragraph = true;
          blankLine();
          if (past()) return;
        }
        y_ = print(g_.left, kPrintItemPlain, "     " + split.rest);
        if (p_.cut()) {
          // Kept a plain line even when the rest holds a "|".
          rewriteCut("|(cont) " + p_.overflow());
          return;
        }
      }
      finish();
      if (past()) return;
    }
  }

  void references() {
    const double left = g_.left, right = g_.right, centre = g_.centre();
    double below = print(left + 0.025, kHeaderRowBold, "YEAR", kHeaderRowSize);
    below = std::max(below, print(left, right, kHeaderRowCentred, "ISSUE", kHeaderRowSize));
    below = std::max(below, print(right - 0.6, right, kHeaderRowBold, "PAGE(S)", kHeaderRowSize));
    y_ = below;
    blankLine();
    while (more()) {
      const std::vector<std::string> fields = splitFields(line(), 3);
      const std::string& year = fields[0];
      const std::string issue = fields.size() > 1 ? fields[1] : "";
      const std::string pages = fields.size() > 2 ? fields[2] : "";
      double bottom = print(left, kPrintItemPlain, year);
      const bool yearCut = p_.cut();
      bottom = std::max(bottom, print(centre - 0.5, kPrintItemPlain, issue));
      const bool issueCut = p_.cut();
      const std::string issueRest = p_.overflow();
      bool pagesCut = false;
      std::string pagesRest;
      if (fields.size() > 2) {
        bottom = std::max(bottom, print(right - 0.75, kPrintItemPlain, pages));
        pagesCut = p_.cut();
        pagesRest = p_.overflow();
      }
      y_ = bottom;
      if (yearCut) return;  // printed again, whole, on the next page
      if (issueCut || pagesCut) {
        // The year was printed, so the line was begun.
        line() = year + "|" + (issueCut ? "(cont) " + issueRest : issue) + "|" + (pagesCut ? pagesRest : pages);
        placed_ = true;
        return;
      }
      finish();
      if (past()) return;
    }
  }

  void drgs() {
    const double left = g_.left, right = g_.right;
    std::string heading;  // the heading line of this page, repeated at the top of the next
    while (more()) {
      const std::string current = line();
      if (isHeading(current)) {
        if (!atTop()) blankLine();
        y_ = print(left, kPrintItemHeading, current.substr(2));
        double below = print(left, kHeaderRowBold, "DRG#", kHeaderRowSize);
        below = std::max(below, print(left + 0.5, right - 2.15, kHeaderRowCentred, "DESCRIPTION", kHeaderRowSize));
        below = std::max(below, print(right - 2.07, right - 1.55, kHeaderRowCentred, "GMLOS", kHeaderRowSize));
        below = std::max(below, print(right - 1.56, right - 1.05, kHeaderRowCentred, "AMLOS", kHeaderRowSize));
        below = std::max(below, print(right - 1.05, right - 0.30, kHeaderRowCentred, "RW", kHeaderRowSize));
        below = std::max(below, print(left, right - 0.1, kHeaderRowBold | PA_RIGHT, "MDC", kHeaderRowSize));
        y_ = below;
        blankLine();
        heading = current;
        finish();
        if (past()) return;
        continue;
      }
      std::vector<std::string> f = splitFields(current, 7);
      f.resize(7);
      print(left, kPrintItemPlain, f[0]);
      const double savedRight = p_.setRightLimit(right - 2.15);
      const double titleBottom = print(left + 0.5, kPrintItemPlain, f[1]);
      const bool titleCut = p_.cut();
      const bool titlePrinted = p_.printedAny();
      const std::string titleRest = p_.overflow();
      p_.setRightLimit(savedRight);
      print(right - 2.0, kPrintItemPlain, f[2]);
      print(right - 1.5, kPrintItemPlain, f[3]);
      print(right - 1.0, kPrintItemPlain, f[4]);
      print(right - 0.35, kPrintItemPlain, f[5]);
      y_ = titleBottom;
      const std::string& footnote = f[6];

      if (titleCut) {
        if (!titlePrinted) return;
        continueNextPage(f[0] + "|(cont) " + titleRest + "|" + f[2] + "|" + f[3] + "|" + f[4] + "|" + f[5] + "|" + footnote, heading);
        return;
      }
      if (past()) {
        // The footnote has no room left here: it follows on the next page under the DRG number.
        if (!footnote.empty())
          continueNextPage(f[0] + "|(cont)|||||" + footnote, heading);
        else if (r_.next_ + 1 < r_.lines_.size() && !heading.empty())
          line() = heading;
        else
          finish();
        placed_ = true;
        return;
      }
      if (!footnote.empty()) {
        y_ = print(left + 0.5, 0, "FOOTNOTE: " + footnote);
        if (p_.cut()) {
          continueNextPage(f[0] + "|(cont)|||||" + (p_.printedAny() ? p_.overflow() : footnote), heading);
          return;
        }
      }
      if (past() && r_.next_ + 1 < r_.lines_.size() && !heading.empty()) {
        // The footnote ended the page: the printed line gives its place to the heading, so
        // the next page starts with the header row too.
        line() = heading;
        placed_ = true;
        return;
      }
      finish();
      if (past()) return;
    }
  }

  // The current line is rewritten; the next page starts with the header row (the heading line
  // in place of the line before it) and then the rewritten line.
  void continueNextPage(std::string rewritten, const std::string& heading) {
    line() = std::move(rewritten);
    placed_ = true;
    if (heading.empty()) return;
    if (r_.next_ > 0) {
      r_.lines_[--r_.next_] = heading;
    } else {
      r_.lines_.insert(r_.lines_.begin(), heading);
    }
  }

  LineReport& r_;
  MPage& p_;
  const PageGeometry& g_;
  double y_;
  bool placed_ = false;

 public:
  bool placed() const { return placed_; }
};

bool LineReport::printPage(MPage& page, const PageGeometry& geometry, int pageNumber, int copyrightYear) {
  if (!titleTaken_ && !lines_.empty()) {
    title_ = lines_.front();
    next_ = 1;
    titleTaken_ = true;
  }
  page.setFontName("Times New Roman");
  page.setFontSize(12);
  printPageFrame(page, geometry, title_, pageNumber, copyrightYear);
  if (finished()) return false;
  Page body(*this, page, geometry);
  body.run();
  return body.placed();
}

}  // namespace kes::print
