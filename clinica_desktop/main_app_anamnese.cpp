// The patient's medical history (anamnese): its dialog, reached from the patient form and
// the chart, and the alert line under the patient's name on the chart, the agenda and the
// registry.

#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/ficha/tela_ficha.h"
#include "clinica_desktop/telas/apoio.h"

#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/dialogos/dialogo_anamnese.h"
#include "clinica_desktop/widgets/banner_alertas.h"
#include "comum/log.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

const QString kTituloAnamnese = QStringLiteral("Anamnese");

// The screens that show the alert line, and its id on each.
struct Faixa {
    const char* tela;
    const char* id;
};
const Faixa kFaixas[] = {
    {"odontogramapage", "odo_alertas"},
    {"agendapage", "ag_alertas"},
    {"cadastrospage", "cad_alertas"},
};

const char* id_da_faixa(const QString& tela) {
    for (const Faixa& f : kFaixas) {
        if (tela == QLatin1String(f.tela)) return f.id;
    }
    return nullptr;
}

using telas::apoio::erro_de;

// The patient's ficha.json, for reading: nothing is created (looking at a patient leaves no
// empty folder behind).
QString ficha_para_ler(const QString& base, const QString& slug) {
    return storage::caminho_dados(base, {QStringLiteral("pacientes"), slug, QStringLiteral("ficha.json")});
}

}  // namespace

void MainApp::_anamnese_preencher_faixa(widgets::BannerAlertas* faixa, const QString& slug) const {
    if (!faixa) return;
    if (slug.trimmed().isEmpty()) {
        faixa->esconder();
        return;
    }
    faixa->definir_paciente(slug);
    anamnese::Resumo r;
    try {
        r = anamnese::resumo_do_arquivo(ficha_para_ler(m_base, slug));
    } catch (const std::exception& e) {
        // The patient folder cannot be reached: the record cannot be read.
        comum::log_linha(QStringLiteral("[ANAMNESE] Falha ao ler a ficha de %1: %2").arg(slug, erro_de(e)));
        r.situacao = anamnese::Situacao::ilegivel;
    }
    switch (r.situacao) {
    case anamnese::Situacao::com_alertas:
        faixa->mostrar_alertas(r.alertas);
        break;
    case anamnese::Situacao::sem_alertas:
        faixa->mostrar_aviso(QStringLiteral("Anamnese sem alertas"));
        break;
    case anamnese::Situacao::ilegivel:
        faixa->mostrar_aviso(QStringLiteral("Não foi possível ler a anamnese (prontuário ilegível)"));
        break;
    case anamnese::Situacao::nao_preenchida:
    case anamnese::Situacao::sem_paciente:
        faixa->mostrar_aviso(QStringLiteral("Anamnese não preenchida"));
        break;
    }
}

void MainApp::_anamnese_mostrar(const QString& tela_nome, const QString& slug) {
    const char* id = id_da_faixa(tela_nome);
    if (!id) return;
    _anamnese_preencher_faixa(w<widgets::BannerAlertas>(tela_nome, QString::fromLatin1(id)), slug);
}

void MainApp::_anamnese_atualizar_alertas(const QString& slug) {
    // Only screens already built: one the user has not opened reads the record when it
    // first shows (see mudar_tela).
    for (const Faixa& f : kFaixas) {
        QWidget* t = buscar_tela(QString::fromLatin1(f.tela));
        if (!t || m_layouts->pendente(t)) continue;
        auto* faixa = t->findChild<widgets::BannerAlertas*>(QString::fromLatin1(f.id));
        if (!faixa || faixa->paciente().isEmpty()) continue;
        if (!slug.isEmpty() && faixa->paciente() != slug) continue;
        _anamnese_preencher_faixa(faixa, faixa->paciente());
    }
}

QString MainApp::_anamnese_paciente_da_ficha() const {
    auto* inp = w<QLineEdit>(QStringLiteral("fichapage"), QStringLiteral("inp_nome"));
    const QString nome = inp ? inp->text().trimmed() : QString();
    if (nome.isEmpty()) return {};
    // The record the form shows (opened or just saved): its patient, whatever namesakes exist.
    if (!m_ficha->aberta().isEmpty()) return m_ficha->aberta();
    const QString slug = storage::slugify_name(nome);
    // A namesake saved from the form as another patient lives in "slug_2": the form's last
    // save names it.
    const QString salvo = _odo_paciente_atual;
    if (salvo.startsWith(slug + u'_') && storage::slugify_name(_get_display_patient_name(salvo)) == slug) return salvo;
    return slug;
}

void MainApp::abrir_anamnese(const QString& origem) {
    const bool da_ficha = origem == QLatin1String("ficha");
    const QString slug = da_ficha ? _anamnese_paciente_da_ficha() : _odo_paciente_atual.trimmed();
    if (slug.isEmpty()) {
        _alert(kTituloAnamnese, da_ficha ? QStringLiteral("Digite o nome de um paciente já salvo para abrir a anamnese dele.")
                                 : QStringLiteral("Selecione um paciente antes de abrir a anamnese."));
        return;
    }
    anamnese::Anamnese atual;
    try {
        const QString caminho = ficha_para_ler(m_base, slug);
        const storage::FichaLida lida = storage::ler_ficha(caminho);
        if (lida.estado == storage::EstadoFicha::ausente) {
            _alert(kTituloAnamnese, QStringLiteral("Este paciente ainda não tem ficha salva.\n"
                                           "Salve a ficha dele (tela Ficha) antes de preencher a anamnese."));
            return;
        }
        if (lida.estado == storage::EstadoFicha::ilegivel) {
            comum::log_linha(QStringLiteral("[ANAMNESE] Ficha ilegível: %1").arg(caminho));
            _popup_erro(kTituloAnamnese, QStringLiteral("Não foi possível ler o prontuário deste paciente (ficha.json).\n"
                                                "A anamnese não foi aberta para não gravar por cima dele."));
            return;
        }
        atual = anamnese::ler(lida.dados);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ANAMNESE] Falha ao abrir: %1").arg(erro_de(e)));
        _popup_erro(kTituloAnamnese, core::mensagem_de_falha(e, QStringLiteral("Não foi possível abrir a anamnese.")));
        return;
    }

    QString nome = _get_display_patient_name(slug);
    if (nome.isEmpty()) nome = slug;
    auto* dialogo = new dialogos::DialogoAnamnese(m_janela, nome, atual);
    QPointer<dialogos::DialogoAnamnese> guarda(dialogo);
    connect(dialogo, &dialogos::DialogoAnamnese::confirmado, dialogo,
            [this, guarda, slug](const anamnese::Anamnese& a) {
                if (!guarda) return;
                try {
                    anamnese::salvar(m_base, slug, a);
                } catch (const storage::FichaAusente& e) {
                    comum::log_linha(QStringLiteral("[ANAMNESE] Erro ao salvar: %1").arg(erro_de(e)));
                    _popup_erro(kTituloAnamnese, e.mensagem().isEmpty()
                                             ? QStringLiteral("A ficha deste paciente não foi encontrada. Nada foi gravado.")
                                             : e.mensagem());
                    return;
                } catch (const storage::FichaIlegivel& e) {
                    comum::log_linha(QStringLiteral("[ANAMNESE] Erro ao salvar: %1").arg(erro_de(e)));
                    _popup_erro(kTituloAnamnese, QStringLiteral("O prontuário deste paciente (ficha.json) não pode ser lido.\n"
                                                        "Nada foi gravado."));
                    return;
                } catch (const std::exception& e) {
                    // A busy record (another computer saving it) or a failed write: what was
                    // typed stays in the dialog, to save again.
                    comum::log_linha(QStringLiteral("[ANAMNESE] Erro ao salvar: %1").arg(erro_de(e)));
                    _popup_erro(kTituloAnamnese, core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar a anamnese.")));
                    return;
                }
                const QStringList alertas = anamnese::alertas(a);
                comum::log_linha(QStringLiteral("[ANAMNESE] Salva (%1): %2 alerta(s)").arg(slug).arg(alertas.size()));
                guarda->fechar();
                _anamnese_atualizar_alertas(slug);
                // The message waits for the dialog to be gone (a message popup closes itself
                // when the window becomes active again).
                agendar(0.15, [this] { _alert(kTituloAnamnese, QStringLiteral("Anamnese salva.")); });
            });
    comum::log_linha(QStringLiteral("[ANAMNESE] Aberta (%1)").arg(slug));
    dialogo->abrir();
}
