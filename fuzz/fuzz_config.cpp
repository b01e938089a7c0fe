// The per-computer preferences and the clinic's settings files: any bytes give the
// defaults or the values read, never a crash; the settings reader reports what it refuses.
#include "apoio_fuzz.h"
#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/storage_sessoes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QByteArray entrada = fuzz::bytes(dados, n);
    const QString base = fuzz::rascunho().path();
    fuzz::escrever(QStringLiteral("dados_local/config/app_prefs.json"), entrada);
    const core::Json prefs = app_prefs::load_prefs(base);
    FUZZ_CONFIRMAR(prefs.is_object() && prefs.contains("remember_last"));

    const QString clinica = fuzz::escrever(QStringLiteral("dados_local/config/clinica.json"), entrada);
    try {
        config_clinica::ler_config(clinica);
    } catch (const std::exception&) {
    }
    fuzz::escrever(QStringLiteral("dados_local/config_clinica.json"), entrada);
    FUZZ_CONFIRMAR(storage::load_clinic_config(base).is_object());
    return 0;
}
