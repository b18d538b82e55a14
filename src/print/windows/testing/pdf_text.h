// Printing reports to a PDF file and reading it back as `pdftotext -layout` lays it out.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "print/print_job.h"
#include "print/windows/mprint.h"

namespace kes::print::testing {

// One string per page.
inline std::vector<std::string> pdfPages(const std::filesystem::path& pdf) {
  const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(text.substr(start, feed - start));
  return pages;
}

// Prints the reports into `pdf` (the notice of 2024) and gives the text of its pages.
inline std::vector<std::string> printPdfPages(const std::vector<ReportSource>& reports,
                                              const std::filesystem::path& pdf, PrintJobResult* result = nullptr) {
  MPrint view;
  view.setPdfFile(QString::fromStdString(pdf.string()));
  view.setCopyrightYear(2024);
  const PrintJobResult printed = view.print(reports);
  if (result) *result = printed;
  return pdfPages(pdf);
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace kes::print::testing
