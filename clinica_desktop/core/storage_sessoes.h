#pragma once
// Care sessions and the store clinic configuration.
#include "clinica_desktop/core/json_io.h"
#include <QString>
namespace storage {
}  // namespace storage
