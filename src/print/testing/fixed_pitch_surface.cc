/*
 * Reads back what the fixed-pitch surface recorded. row picks the texts drawn at one height and
 * orders them left to right, and all lists every text in drawing order.
 */
#include "print/testing/fixed_pitch_surface.h"

#include <algorithm>
#include <cmath>

namespace kes::print::testing {

std::string FixedPitchSurface::row(double y) const {
  std::vector<const DrawnText*> hits;
  for (const DrawnText& d : drawn)
    if (std::fabs(d.y - y) < 1e-6) hits.push_back(&d);
  // stable_sort keeps texts drawn at the same x in their drawing order.
  std::stable_sort(hits.begin(), hits.end(), [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
  std::string out;
  for (const DrawnText* d : hits) out += (out.empty() ? "" : "|") + d->text;
  return out;
}

std::string FixedPitchSurface::all() const {
  std::string out;
  for (const DrawnText& d : drawn) out += (out.empty() ? "" : "\n") + d.text;
  return out;
}

}  // namespace kes::print::testing
