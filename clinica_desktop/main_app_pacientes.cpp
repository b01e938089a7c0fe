// Patients as every screen names them: by the name in their record, with their birth date or
// CPF when another patient has the same name, never by their folder.

#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/main_app.h"

#include <QFileInfo>

namespace {

cadastros::PacienteLista paciente_do_indice(const indice_agenda::Indice& indice, const QString& pasta) {
    cadastros::PacienteLista p{pasta, {}, {}, {}};
    if (const auto* r = indice.registro(pasta)) {
        p.nome = r->nome;
        p.nascimento = r->nascimento;
        p.cpf = r->cpf;
    }
    return p;
}

}  // namespace

const QHash<QString, int>& MainApp::_contagem_nomes(bool atualizar) {
    // One label (a click in a list) takes the counts as the last list made them: bringing the
    // index up to date looks at every record, which a list does once for all its labels.
    if (!atualizar && _contagem_nomes_pronta) return _contagem_nomes_cache;
    bool mudou = false;
    const indice_agenda::Indice& indice = _ag_indice_atualizado(&mudou);
    if (mudou || !_contagem_nomes_pronta) {
        QVector<cadastros::PacienteLista> todos;
        for (const aniversarios::Paciente& p : indice.pacientes()) {
            const auto* r = indice.registro(p.slug);
            if (r) todos.push_back({p.slug, r->nome, r->nascimento, r->cpf});
        }
        _contagem_nomes_cache = cadastros::contar_nomes(todos);
        _contagem_nomes_pronta = true;
    }
    return _contagem_nomes_cache;
}

QStringList MainApp::_rotulos_pacientes(const QStringList& pastas) {
    const QHash<QString, int>& contagem = _contagem_nomes();
    QStringList out;
    out.reserve(pastas.size());
    for (const QString& pasta : pastas) out << cadastros::rotulo_paciente(paciente_do_indice(*_ag_indice, pasta), contagem);
    return out;
}

QString MainApp::_rotulo_paciente(const QString& pasta) {
    if (pasta.isEmpty()) return {};
    // The record itself, not the index: a label shows what was saved a moment ago.
    cadastros::PacienteLista p{pasta, {}, {}, {}};
    const storage::FichaLida lida = storage::ler_ficha(storage::caminho_dados(
        m_base, {QStringLiteral("pacientes"), pasta, QStringLiteral("ficha.json")}));
    if (lida.estado == storage::EstadoFicha::objeto) {
        p.nome = core::so_texto_json(lida.dados, "nome").trimmed();
        p.nascimento = core::so_texto_json(lida.dados, "nascimento").trimmed();
        p.cpf = core::so_texto_json(lida.dados, "cpf").trimmed();
    }
    QHash<QString, int> contagem = _contagem_nomes(false);
    // The record may have changed since the index read it: count it under its name now.
    const QString chave = cadastros::nome_comparavel(cadastros::nome_mostrado(p));
    if (const auto* r = _ag_indice->registro(pasta)) {
        const QString antiga = cadastros::nome_comparavel(cadastros::nome_mostrado({pasta, r->nome, {}, {}}));
        if (antiga != chave) {
            --contagem[antiga];
            ++contagem[chave];
        }
    } else {
        ++contagem[chave];
    }
    return cadastros::rotulo_paciente(p, contagem);
}
