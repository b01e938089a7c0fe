#pragma once

// A fixed clock for the store while a test runs: the names and stamps it makes are known in
// advance. The system clock comes back when the object goes.

#include "clinica_desktop/core/storage.h"

#include <QDateTime>

namespace apoio {

class RelogioFixo {
public:
    explicit RelogioFixo(const QDateTime& momento) {
        storage::definir_relogio([momento] { return momento; });
    }
    ~RelogioFixo() { storage::definir_relogio({}); }
    RelogioFixo(const RelogioFixo&) = delete;
    RelogioFixo& operator=(const RelogioFixo&) = delete;
};

}  // namespace apoio
