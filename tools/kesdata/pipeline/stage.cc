/*
 * A function-local static registry, built on its first use.
 */
#include "pipeline/stage.h"

namespace kesdata {

std::vector<Stage>& stages() {
  static std::vector<Stage> all;
  return all;
}

}  // namespace kesdata
