// Patient form screen: saving the form into the patient's record and clearing it.

#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/main_app.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "comum/log.h"

#include <QLineEdit>

namespace {

const QString kTelaFicha = QStringLiteral("fichapage");
const QString kTituloFicha = QStringLiteral("Ficha");
const char* const kCampos[] = {"inp_nome", "inp_cpf", "inp_email", "inp_telefone", "inp_endereco", "inp_nascimento"};

}  // namespace

QString MainApp::_get_display_patient_name(const QString& paciente_slug) const {
    return storage::nome_exibicao_paciente(base(), paciente_slug);
}

void MainApp::ficha_salvar() {
    if (!tela(kTelaFicha)) {
        _alert(kTituloFicha, QStringLiteral("Tela Ficha não está disponível."));
        return;
    }
    // A missing input reads as empty text.
    auto campo = [this](const char* id) {
        auto* inp = w<QLineEdit>(kTelaFicha, QString::fromLatin1(id));
        return inp ? inp->text().trimmed() : QString();
    };
    storage::CamposFicha campos;
    campos.nome = campo("inp_nome");
    campos.cpf = campo("inp_cpf");
    campos.email = campo("inp_email");
    campos.telefone = campo("inp_telefone");
    campos.endereco = campo("inp_endereco");
    campos.nascimento = campo("inp_nascimento");
    if (campos.nome.isEmpty()) {
        _alert(kTituloFicha, QStringLiteral("Informe ao menos o NOME do paciente."));
        return;
    }

    // Writes the record into the name's folder, or into `pasta` for a namesake saved as
    // another patient, and tells the user.
    auto gravar = [this, campos](const QString& pasta) {
        storage::FichaSalva salva;
        try {
            salva = storage::salvar_ficha_formulario(base(), campos, pasta);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] Erro ao salvar ficha: ") + QString::fromUtf8(e.what()));
            _alert(kTituloFicha, core::mensagem_de_falha(
                                e, QStringLiteral("Não foi possível salvar a ficha. Verifique os dados e tente novamente.")));
            return;
        }
        if (!salva.copia_ilegivel.isEmpty()) {
            comum::log_linha(QStringLiteral("[FICHA] A ficha anterior não pôde ser lida; cópia guardada em ") +
                             salva.copia_ilegivel);
        }

        _odo_paciente_atual = salva.slug;

        // Let the registry list show the new folder; the registry screen may not exist, and the
        // list's failures do not undo a save that already happened.
        try {
            cad_atualizar_lista();
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] Lista de cadastros não atualizada: ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }

        _alert(kTituloFicha, QStringLiteral("Paciente salvo com sucesso.\nPasta: ") + salva.slug);
    };

    // Another person already stored under this name's folder (another CPF or birth date): the
    // user says whether this is that patient or a new one, instead of their data being replaced.
    const auto homonimo = storage::homonimo_diferente(base(), campos);
    if (!homonimo) {
        gravar(QString());
        return;
    }
    auto ou_traco = [](const QString& s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    comum::log_linha(QStringLiteral("[FICHA] Homônimo com outro CPF ou nascimento na pasta %1").arg(homonimo->slug));
    auto* pergunta = new dialogos::DialogoEscolha(
        m_janela, QStringLiteral("ficha_popup_homonimo"), kTituloFicha,
        QStringLiteral("Já existe um paciente com este nome, com outro CPF ou outra data de nascimento:\n"
                       "%1 — CPF %2, nascimento %3 (pasta %4).\n\n"
                       "Atualizar os dados desse paciente ou cadastrar um novo paciente com o mesmo nome?")
            .arg(homonimo->nome, ou_traco(homonimo->cpf), ou_traco(homonimo->nascimento), homonimo->slug),
        QStringLiteral("Atualizar este paciente"), QStringLiteral("Cadastrar como outro paciente"));
    connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this, campos, gravar](int opcao) {
        // The message waits for the dialog to be gone (a message popup closes itself when the
        // window becomes active again).
        const QString pasta = opcao == 2 ? storage::pasta_para_outro(base(), campos) : QString();
        agendar(0.15, [gravar, pasta] { gravar(pasta); });
    });
    // "Cadastrar como outro paciente" has the focus: an Enter pressed out of habit replaces nobody.
    pergunta->abrir(2);
}

void MainApp::limpar_form_ficha() {
    if (!tela(kTelaFicha)) return;
    try {
        for (const char* id : kCampos) {
            if (auto* inp = w<QLineEdit>(kTelaFicha, QString::fromLatin1(id))) inp->clear();
        }
        if (auto* nome = w<QLineEdit>(kTelaFicha, QStringLiteral("inp_nome"))) nome->setFocus();
        comum::log_linha(QStringLiteral("[FICHA] Formulário limpo."));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[FICHA] Erro ao limpar formulário: ") + QString::fromUtf8(e.what()));
    }
}
