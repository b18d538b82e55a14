// The marker beside a bookmark whose code is also in the other list (personal or global).
#pragma once

#include <QIcon>

namespace kes::userdata {

// Two pages, one behind the other.
QIcon otherListMarker();

}  // namespace kes::userdata
