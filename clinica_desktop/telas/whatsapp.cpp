/*
 * Joins the clinic's stored data to the number and message rules of the core, and hands the
 * finished link to the shell to open.
 */
#include "clinica_desktop/telas/whatsapp.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/telefone_br.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/log.h"

namespace telas::whatsapp {

QString ddd_da_clinica(const dados::Clinica& dados) { return telefone_br::ddd_da_clinica(dados.configuracao().telefone); }

mensagens::Destino destino(const dados::Clinica& dados, const QString& slug, const QString& telefone) {
    const std::optional<core::Json> ficha = dados.ficha(slug);
    if (!ficha) return {telefone.trimmed(), {}};
    // Today's date goes in because being a minor depends on it: the same record can give another
    // recipient after a birthday.
    return mensagens::destino(*ficha, storage::agora().date());
}

void abrir(Contexto& ctx, const QString& numero, const QString& texto, const QString& titulo) {
    const QString link = mensagens::link_whatsapp(numero, texto);
    // The failure callback runs later, after this function has returned: `titulo` is copied into
    // it, while `ctx` is held by reference and must still exist then.
    ctx._abrir_com_sistema(link, [&ctx, titulo](const QString& erro, bool) {
        comum::log_linha(QStringLiteral("[WHATSAPP] Falha ao abrir o link: %1").arg(erro));
        ctx._alert(titulo, QStringLiteral("Não foi possível abrir o WhatsApp nem o navegador neste computador.\n"
                                          "Verifique se há um navegador instalado e tente de novo."));
    });
}

}  // namespace telas::whatsapp
