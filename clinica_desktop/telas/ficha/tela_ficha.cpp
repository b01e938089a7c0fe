#include "clinica_desktop/telas/ficha/tela_ficha.h"

#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/pessoa.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/log.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace telas {

namespace {

const QString kTelaFicha = QStringLiteral("fichapage");
const QString kTituloFicha = QStringLiteral("Ficha");

// One text input of the form: its id, the record key it holds (inside `responsavel` for the
// guardian's) and how a question names it.
struct CampoTexto {
    const char* id;
    const char* chave;
    const char* nome;
    bool do_responsavel;
};
const CampoTexto kCamposTexto[] = {
    {"inp_nome", "nome", "o nome", false},
    {"inp_cpf", "cpf", "o CPF", false},
    {"inp_nascimento", "nascimento", "a data de nascimento", false},
    {"inp_telefone", "telefone", "o telefone", false},
    {"inp_email", "email", "o e-mail", false},
    {"inp_endereco", "endereco", "o endereço", false},
    {"inp_resp_nome", "nome", "o nome do responsável", true},
    {"inp_resp_relacao", "relacao", "a relação do responsável", true},
    {"inp_resp_cpf", "cpf", "o CPF do responsável", true},
    {"inp_resp_telefone", "telefone", "o telefone do responsável", true},
};

// The sex as the record keeps it, by the position in the form's list.
const char* const kSexos[] = {"", "feminino", "masculino"};

QString texto_da_ficha(const core::Json& ficha, const CampoTexto& c) {
    if (!c.do_responsavel) return core::so_texto_json(ficha, c.chave).trimmed();
    const auto it = ficha.find("responsavel");
    if (it == ficha.end() || !it->is_object()) return {};
    return core::so_texto_json(*it, c.chave).trimmed();
}

QString* campo_de(storage::CamposFicha& f, const QString& id) {
    if (id == QLatin1String("inp_nome")) return &f.nome;
    if (id == QLatin1String("inp_cpf")) return &f.cpf;
    if (id == QLatin1String("inp_nascimento")) return &f.nascimento;
    if (id == QLatin1String("inp_telefone")) return &f.telefone;
    if (id == QLatin1String("inp_email")) return &f.email;
    if (id == QLatin1String("inp_endereco")) return &f.endereco;
    if (id == QLatin1String("inp_resp_nome")) return &f.resp_nome;
    if (id == QLatin1String("inp_resp_relacao")) return &f.resp_relacao;
    if (id == QLatin1String("inp_resp_cpf")) return &f.resp_cpf;
    if (id == QLatin1String("inp_resp_telefone")) return &f.resp_telefone;
    return nullptr;
}

// "a, b e c".
QString em_lista(const QStringList& partes) {
    if (partes.size() <= 1) return partes.value(0);
    return QStringList(partes.mid(0, partes.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           partes.last();
}

// The fields that hold data in `ficha` and are empty in `campos`, as a question names them.
QStringList campos_apagados(const core::Json& ficha, const storage::CamposFicha& campos) {
    QStringList out;
    storage::CamposFicha c = campos;
    for (const CampoTexto& campo : kCamposTexto) {
        const QString* novo = campo_de(c, QString::fromLatin1(campo.id));
        if (novo && novo->trimmed().isEmpty() && !texto_da_ficha(ficha, campo).isEmpty())
            out << QString::fromUtf8(campo.nome);
    }
    if (campos.sexo.isEmpty() && !core::so_texto_json(ficha, "sexo").trimmed().isEmpty()) out << QStringLiteral("o sexo");
    return out;
}

// The record in folder `pasta`, read without creating anything.
storage::FichaLida ficha_da_pasta(const QString& base, const QString& pasta) {
    return storage::ler_ficha(storage::caminho_dados(base, {QStringLiteral("pacientes"), pasta, QStringLiteral("ficha.json")}));
}

// What the question about a CPF says, or empty when the CPF may be saved as it is.
QString problema_cpf(const QString& cpf, const QString& de_quem) {
    const QString t = cpf.trimmed();
    switch (pessoa::avaliar_cpf(t)) {
    case pessoa::EstadoCpf::vazio:
    case pessoa::EstadoCpf::valido:
        return {};
    case pessoa::EstadoCpf::incompleto:
        return QStringLiteral("O CPF%1 %2 não tem 11 dígitos.").arg(de_quem, t);
    case pessoa::EstadoCpf::invalido:
        break;
    }
    return QStringLiteral("O CPF%1 %2 não é válido: os dígitos verificadores não conferem.").arg(de_quem, t);
}

}  // namespace

TelaFicha::TelaFicha(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

template <typename T>
T* TelaFicha::widget(const QString& id) const {
    return qobject_cast<T*>(m_ctx._w(kTelaFicha, id));
}

// ---- opening a record ---------------------------------------------------------------------

void TelaFicha::abrir(const QString& origem) {
    const QString pasta = origem == QLatin1String("agenda")   ? m_ctx.paciente_da_agenda()
                          : origem == QLatin1String("odonto") ? m_ctx.paciente_do_odontograma()
                                                              : m_ctx.paciente_do_cadastro();
    if (pasta.isEmpty()) {
        m_ctx._alert(kTituloFicha, QStringLiteral("Selecione um paciente antes."));
        return;
    }
    const storage::FichaLida lida = ficha_da_pasta(m_ctx.base(), pasta);
    if (lida.estado == storage::EstadoFicha::ilegivel) {
        comum::log_linha(QStringLiteral("[FICHA] Ficha ilegível na pasta %1").arg(pasta));
        m_ctx._alert(kTituloFicha, QStringLiteral("Não foi possível ler a ficha deste paciente."));
        return;
    }
    if (!m_ctx.tela(kTelaFicha)) {
        m_ctx._alert(kTituloFicha, QStringLiteral("Tela Ficha não está disponível."));
        return;
    }
    core::Json ficha = lida.dados;
    // A folder without a record (a chart or an appointment made first) opens with its name.
    if (core::so_texto_json(ficha, "nome").trimmed().isEmpty()) ficha["nome"] = core::u8(storage::titulo_slug(pasta));
    preencher(ficha, {});
    m_aberta = pasta;
    mostrar_aberta();
    comum::log_linha(QStringLiteral("[FICHA] Ficha aberta: %1").arg(pasta));
    m_ctx.mudar_tela(kTelaFicha);
}

void TelaFicha::preencher(const core::Json& ficha, const storage::CamposFicha& por_cima) {
    storage::CamposFicha digitado = por_cima;
    for (const CampoTexto& c : kCamposTexto) {
        auto* inp = widget<QLineEdit>(QString::fromLatin1(c.id));
        if (!inp) continue;
        const QString* novo = campo_de(digitado, QString::fromLatin1(c.id));
        // What the user had typed stays over what is stored: nothing typed is lost.
        inp->setText(novo && !novo->trimmed().isEmpty() ? novo->trimmed() : texto_da_ficha(ficha, c));
    }
    if (auto* sexo = widget<QComboBox>(QStringLiteral("inp_sexo"))) {
        const QString guardado = por_cima.sexo.isEmpty() ? core::so_texto_json(ficha, "sexo").trimmed() : por_cima.sexo;
        int i = 0;
        for (int k = 0; k < 3; ++k) {
            if (guardado == QLatin1String(kSexos[k])) i = k;
        }
        sexo->setCurrentIndex(i);
    }
}

void TelaFicha::mostrar_aberta() {
    auto* rotulo = widget<QLabel>(QStringLiteral("lbl_ficha_aberta"));
    if (!rotulo) return;
    rotulo->setText(m_aberta.isEmpty() ? QStringLiteral("Novo paciente")
                                       : QStringLiteral("Ficha de %1").arg(m_ctx._rotulo_paciente(m_aberta)));
}

storage::CamposFicha TelaFicha::campos_digitados() const {
    storage::CamposFicha campos;
    for (const CampoTexto& c : kCamposTexto) {
        auto* inp = widget<QLineEdit>(QString::fromLatin1(c.id));
        if (QString* alvo = campo_de(campos, QString::fromLatin1(c.id))) *alvo = inp ? inp->text().trimmed() : QString();
    }
    if (auto* sexo = widget<QComboBox>(QStringLiteral("inp_sexo"))) {
        const int i = sexo->currentIndex();
        if (i >= 0 && i < 3) campos.sexo = QString::fromLatin1(kSexos[i]);
    }
    return campos;
}

// ---- saving --------------------------------------------------------------------------------

void TelaFicha::salvar() {
    if (!m_ctx.tela(kTelaFicha)) {
        m_ctx._alert(kTituloFicha, QStringLiteral("Tela Ficha não está disponível."));
        return;
    }
    const storage::CamposFicha campos = campos_digitados();
    if (campos.nome.isEmpty()) {
        m_ctx._alert(kTituloFicha, QStringLiteral("Informe ao menos o NOME do paciente."));
        return;
    }

    // The opened record: saved into its folder, after the questions.
    if (!m_aberta.isEmpty()) {
        const storage::FichaLida lida = ficha_da_pasta(m_ctx.base(), m_aberta);
        if (lida.estado == storage::EstadoFicha::objeto) {
            confirmar_e_gravar(campos, m_aberta, lida.dados);
            return;
        }
        // The record went away (restored elsewhere, removed by hand): the form is a new patient.
        comum::log_linha(QStringLiteral("[FICHA] A ficha aberta (%1) não existe mais").arg(m_aberta));
        m_aberta.clear();
        mostrar_aberta();
    }

    // A new patient whose name another patient has (or whose folder another record holds):
    // that record is offered first, instead of being replaced or silently duplicated.
    const QString slug = storage::slugify_name(campos.nome);
    const QString alvo = cadastros::nome_comparavel(campos.nome);
    QStringList mesmos;
    const storage::FichaLida no_slug = ficha_da_pasta(m_ctx.base(), slug);
    if (no_slug.estado != storage::EstadoFicha::ausente) mesmos << slug;
    const indice_agenda::Indice& indice = m_ctx._ag_indice_atualizado();
    for (const aniversarios::Paciente& p : indice.pacientes()) {
        if (p.slug == slug) continue;
        const auto* r = indice.registro(p.slug);
        if (r && cadastros::nome_comparavel(r->nome.trimmed()) == alvo) mesmos << p.slug;
    }
    if (mesmos.isEmpty()) {
        confirmar_e_gravar(campos, {}, core::Json::object());
        return;
    }
    if (no_slug.estado == storage::EstadoFicha::ilegivel && mesmos.size() == 1) {
        // The save keeps the damaged file beside the new record, as it always did.
        confirmar_e_gravar(campos, {}, core::Json::object());
        return;
    }
    const QString existente = mesmos.first();
    // Each with what tells people apart (the birth date, the CPF), even when no namesake is
    // stored yet: the person typed may be the namesake.
    QStringList rotulos;
    for (const QString& pasta : mesmos) {
        const storage::FichaLida lida = ficha_da_pasta(m_ctx.base(), pasta);
        const cadastros::PacienteLista p{pasta, core::so_texto_json(lida.dados, "nome").trimmed(),
                                         core::so_texto_json(lida.dados, "nascimento").trimmed(),
                                         core::so_texto_json(lida.dados, "cpf").trimmed()};
        rotulos << cadastros::nome_mostrado(p) + QStringLiteral(" — ") + cadastros::distintivo(p);
    }
    comum::log_linha(QStringLiteral("[FICHA] Nome já cadastrado: %1").arg(mesmos.join(QStringLiteral(", "))));
    QString texto = mesmos.size() == 1
                        ? QStringLiteral("Já existe um paciente com este nome:\n%1.\n\n").arg(rotulos.first())
                        : QStringLiteral("Já existem pacientes com este nome:\n%1.\n\n").arg(rotulos.join(QStringLiteral(";\n")));
    texto += mesmos.size() == 1
                 ? QStringLiteral("Abrir a ficha desse paciente para conferir e atualizar, ou cadastrar um novo paciente com o mesmo nome?")
                 : QStringLiteral("Abrir a ficha do primeiro (os outros abrem pelo Cadastro), ou cadastrar um novo paciente com o mesmo nome?");
    auto* pergunta = new dialogos::DialogoEscolha(m_ctx.janela(), QStringLiteral("ficha_popup_homonimo"), kTituloFicha, texto,
                                                  QStringLiteral("Abrir ficha existente"),
                                                  QStringLiteral("Cadastrar como outro paciente"));
    connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this, campos, existente, slug](int opcao) {
        if (opcao == 1) {
            // The stored record under what was typed: the user checks it and saves.
            const storage::FichaLida lida = ficha_da_pasta(m_ctx.base(), existente);
            preencher(lida.dados, campos);
            m_aberta = existente;
            mostrar_aberta();
            comum::log_linha(QStringLiteral("[FICHA] Ficha aberta: %1").arg(existente));
            return;
        }
        // A folder of its own: the name's folder when nobody has it, else the next number.
        const QString pasta = ficha_da_pasta(m_ctx.base(), slug).estado == storage::EstadoFicha::ausente
                                  ? slug
                                  : storage::pasta_para_outro(m_ctx.base(), campos);
        m_ctx.agendar(0.15, [this, campos, pasta] { confirmar_e_gravar(campos, pasta, core::Json::object()); });
    });
    // "Abrir ficha existente" has the focus: an Enter pressed out of habit only shows her record
    // (nothing is written), where the other answer would make a second patient.
    pergunta->abrir(1);
}

void TelaFicha::perguntar(const QString& nome, const QString& texto, const QString& sim, const QString& nao,
                               std::function<void()> se_sim) {
    auto* pergunta = new dialogos::DialogoEscolha(m_ctx.janela(), nome, kTituloFicha, texto, sim, nao);
    connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this, se_sim](int opcao) {
        // The next step waits for the dialog to be gone (a message popup closes itself when the
        // window becomes active again).
        if (opcao == 1) m_ctx.agendar(0.15, se_sim);
    });
    // The harmless answer has the focus.
    pergunta->abrir(2);
}

void TelaFicha::confirmar_e_gravar(const storage::CamposFicha& campos, const QString& pasta,
                                        const core::Json& guardada, int etapa) {
    const QString quem = guardada.empty() ? campos.nome : m_ctx._rotulo_paciente(pasta);
    auto seguir = [this, campos, pasta, guardada, etapa] {
        confirmar_e_gravar(campos, pasta, guardada, etapa + 1);
    };
    switch (etapa) {
    case 0: {
        // A new name for the opened patient: said before the record changes.
        const QString antigo = core::so_texto_json(guardada, "nome").trimmed();
        if (!antigo.isEmpty() && cadastros::nome_comparavel(antigo) != cadastros::nome_comparavel(campos.nome)) {
            perguntar(QStringLiteral("ficha_popup_renomear"),
                             QStringLiteral("Mudar o nome de “%1” para “%2”?").arg(antigo, campos.nome),
                             QStringLiteral("Mudar o nome"), QStringLiteral("Voltar"), seguir);
            return;
        }
        break;
    }
    case 1: {
        const QStringList apagados = campos_apagados(guardada, campos);
        if (!apagados.isEmpty()) {
            QString texto = QStringLiteral("Apagar %1 de %2?").arg(em_lista(apagados), quem);
            texto[0] = texto[0].toUpper();
            perguntar(QStringLiteral("ficha_popup_apagar"), texto, QStringLiteral("Apagar e salvar"),
                             QStringLiteral("Voltar"), seguir);
            return;
        }
        break;
    }
    case 2:
    case 3: {
        // A CPF with wrong check digits: old records may hold odd ones, so it is asked, not refused.
        const bool do_paciente = etapa == 2;
        const QString cpf = do_paciente ? campos.cpf : campos.resp_cpf;
        const QString guardado = do_paciente ? core::so_texto_json(guardada, "cpf")
                                             : pessoa::responsavel_de(guardada).cpf;
        const QString problema = problema_cpf(cpf, do_paciente ? QString() : QStringLiteral(" do responsável"));
        if (!problema.isEmpty() && pessoa::cpf_digitos(cpf) != pessoa::cpf_digitos(guardado)) {
            perguntar(do_paciente ? QStringLiteral("ficha_popup_cpf") : QStringLiteral("ficha_popup_cpf_responsavel"),
                             problema + QStringLiteral("\n\nSalvar mesmo assim?"), QStringLiteral("Salvar mesmo assim"),
                             QStringLiteral("Corrigir"), seguir);
            return;
        }
        break;
    }
    default:
        gravar(campos, pasta);
        return;
    }
    seguir();
}

void TelaFicha::gravar(const storage::CamposFicha& campos, const QString& pasta, bool recriar) {
    storage::FichaSalva salva;
    try {
        salva = storage::salvar_ficha_formulario(m_ctx.base(), campos, pasta, recriar);
    } catch (const storage::FichaAusente& e) {
        // The patient's folder is there but the record is not (removed by hand, or another
        // computer's save still on its way): made again only when the user says so.
        comum::log_linha(QStringLiteral("[FICHA] Ficha não encontrada na pasta do paciente: ") + QString::fromUtf8(e.what()));
        perguntar(
            QStringLiteral("ficha_popup_recriar"),
            QStringLiteral("O prontuário de %1 não foi encontrado, embora a pasta desse paciente ainda exista "
                           "(pode ter sido apagado, ou outro computador ainda está gravando).\n\n"
                           "Criar o prontuário de novo com o que está na tela? Agendamentos, anamnese e valor "
                           "combinado que só estavam nele não voltam; a cópia de segurança mais recente os tem.")
                .arg(campos.nome),
            QStringLiteral("Criar de novo"), QStringLiteral("Voltar"),
            [this, campos, pasta] { gravar(campos, pasta, true); });
        return;
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[FICHA] Erro ao salvar ficha: ") + QString::fromUtf8(e.what()));
        m_ctx._alert(kTituloFicha, core::mensagem_de_falha(
                                 e, QStringLiteral("Não foi possível salvar a ficha. Verifique os dados e tente novamente.")));
        return;
    }
    if (!salva.copia_ilegivel.isEmpty()) {
        comum::log_linha(QStringLiteral("[FICHA] A ficha anterior não pôde ser lida; cópia guardada em ") +
                         salva.copia_ilegivel);
    }

    m_aberta = salva.slug;
    mostrar_aberta();
    // The other screens follow: the chart's patient, the agenda's label, the registry's list.
    emit paciente_salvo(salva.slug);

    comum::log_linha(QStringLiteral("[FICHA] Salva na pasta %1").arg(salva.slug));
    m_ctx._alert(kTituloFicha, QStringLiteral("Paciente salvo com sucesso.\n%1").arg(m_ctx._rotulo_paciente(salva.slug)));
}

void TelaFicha::limpar() {
    if (!m_ctx.tela(kTelaFicha)) return;
    try {
        for (const CampoTexto& c : kCamposTexto) {
            if (auto* inp = widget<QLineEdit>(QString::fromLatin1(c.id))) inp->clear();
        }
        if (auto* sexo = widget<QComboBox>(QStringLiteral("inp_sexo"))) sexo->setCurrentIndex(0);
        // A cleared form is a new patient: its save no longer goes into the record opened before.
        m_aberta.clear();
        mostrar_aberta();
        if (auto* nome = widget<QLineEdit>(QStringLiteral("inp_nome"))) nome->setFocus();
        comum::log_linha(QStringLiteral("[FICHA] Formulário limpo."));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[FICHA] Erro ao limpar formulário: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace telas
