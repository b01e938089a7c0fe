#pragma once
// Chart record (odontograma_{ts}.json + PNG) operations of the store.
#include "clinica_desktop/core/json_io.h"
#include <QString>
namespace storage {
}  // namespace storage
