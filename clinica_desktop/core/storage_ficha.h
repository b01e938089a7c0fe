#pragma once
// Patient record (ficha.json) operations of the store.
#include "clinica_desktop/core/json_io.h"
#include <QString>
namespace storage {
}  // namespace storage
