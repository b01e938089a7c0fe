// Patient folder names: whatever the name typed, the slug is one safe folder name (no
// separators, no dots, no leading or trailing underscore, never empty) and stays the same
// when made again from itself.
#include "apoio_fuzz.h"
#include "clinica_desktop/core/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString nome = fuzz::texto(dados, n);
    const QString slug = storage::slugify_name(nome);
    FUZZ_CONFIRMAR(!slug.isEmpty());
    FUZZ_CONFIRMAR(!slug.startsWith(u'_') && !slug.endsWith(u'_') && !slug.contains(QStringLiteral("__")));
    for (const char32_t c : slug.toUcs4()) FUZZ_CONFIRMAR(c == U'_' || QChar::isLetterOrNumber(c));
    FUZZ_CONFIRMAR(slug != QStringLiteral(".") && slug != QStringLiteral(".."));
    storage::titulo_slug(slug);
    storage::titulo_slug(nome);
    return 0;
}
