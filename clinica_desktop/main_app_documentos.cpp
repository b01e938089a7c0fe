// Documents handed out by the clinic: the budget from the budget screen, the prescription and
// the certificate from the patient form and the chart, and the day's list from the agenda.
// The drawing is core/documentos_pdf; here the patient, the settings and the messages.
//
// A patient's documents go into the patient's folder, under "documentos"; the day's list,
// which belongs to no patient, into the data folder's own "documentos" folder.

#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/documentos_pdf.h"
#include "clinica_desktop/core/ficha_pdf.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dialogos/dialogo_atestado.h"
#include "clinica_desktop/dialogos/dialogo_receituario.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"
#include "clinica_desktop/telas/apoio.h"
#include "comum/log.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <exception>
#include <functional>
#include <utility>

namespace {

using telas::apoio::erro_de;
using telas::apoio::CursorOcupado;

// Whether the patient has a record (nothing is created).
bool existe_ficha(const QString& base, const QString& slug) {
    // An empty slug is refused before a path is built from it. Otherwise only ficha.json counts: a
    // patient folder without that file is taken as having no record.
    return !slug.isEmpty() &&
           QFileInfo::exists(storage::caminho_dados(base, {QStringLiteral("pacientes"), slug, QStringLiteral("ficha.json")}));
}

// What the settings lack for the signature, as the message says it; empty when nothing.
QString aviso_de_faltas(const QStringList& faltas) {
    const bool nome = faltas.contains(QStringLiteral("o nome do dentista"));
    const bool cro = faltas.contains(QStringLiteral("o CRO"));
    if (!nome && !cro) return {};
    const QString falta = nome && cro ? QStringLiteral("faltam o nome e o CRO do dentista")
                          : nome      ? QStringLiteral("falta o nome do dentista")
                                      : QStringLiteral("falta o CRO do dentista");
    return QStringLiteral("O documento foi gerado, mas %1 para a assinatura.\n"
                          "Preencha em Configurações para que %2 nos próximos documentos.")
        .arg(falta, nome && cro ? QStringLiteral("saiam") : QStringLiteral("saia"));
}

// Everything a document went without: the signature's lacks, then the logo.
QString aviso_do_documento(const ficha_pdf::DadosClinica& clinica) {
    QStringList partes;
    if (const QString f = aviso_de_faltas(documentos_pdf::faltas_do_dentista(clinica)); !f.isEmpty()) partes << f;
    if (clinica.logo_ilegivel) partes << telas::apoio::aviso_logo_ilegivel();
    return partes.join(QStringLiteral("\n\n"));
}

// The budget's patient: paciente_ativo when that patient's folder is there, else none (a
// folder is never made for a budget nobody can see the patient of).
QString paciente_do_orcamento(const QString& base, const QString& ativo) {
    const QString slug = ativo.trimmed();
    if (slug.isEmpty()) return {};
    return QFileInfo(storage::caminho_dados(base, {QStringLiteral("pacientes"), slug})).isDir() ? slug : QString();
}

const QString kTelaOrcamento = QStringLiteral("orcamentopage");

}  // namespace

void MainApp::_orc_ligar_paciente() {
    QWidget* pagina = tela(kTelaOrcamento);
    if (!pagina) return;
    // The patient may have been chosen on the chart since the screen was last seen.
    pagina->installEventFilter(new telas::apoio::AoMostrar(pagina, [this] { _orc_mostrar_paciente(); }));
    _orc_mostrar_paciente();
}

void MainApp::_orc_mostrar_paciente() {
    auto* rotulo = w<QLabel>(kTelaOrcamento, QStringLiteral("lbl_orc_paciente"));
    if (!rotulo) return;
    const QString slug = paciente_do_orcamento(m_base, paciente_ativo);
    rotulo->setText(slug.isEmpty() ? QStringLiteral("Paciente: — (busque o paciente no Odontograma)")
                                   : QStringLiteral("Paciente: %1").arg(_rotulo_paciente(slug)));
    rotulo->setAccessibleName(rotulo->text());
}

// Finds whose document it is, from the screen that asked, and returns that patient's slug. An
// empty result means the user has already been told why, so callers just return without a message
// of their own.
QString MainApp::_doc_paciente(const QString& origem, const QString& titulo) {
    if (origem == QLatin1String("ficha")) {
        // The patient whose name is in the form, once the form is saved; an empty form
        // stands for the current patient.
        auto* inp = w<QLineEdit>(QStringLiteral("fichapage"), QStringLiteral("inp_nome"));
        // A missing input reads as an empty name and so takes the same way as an empty form: the
        // choice further down.
        const QString nome = inp ? inp->text().trimmed() : QString();
        // Once the form has a name, this block decides alone and returns in every case. It never
        // falls through to the current patient, which could put another person's name on the
        // document.
        if (!nome.isEmpty()) {
            // A namesake saved as another patient lives in another folder: the last one saved
            // by the form, when its name is this one.
            if (!_odo_paciente_atual.isEmpty() &&
                storage::nome_exibicao_paciente(m_base, _odo_paciente_atual) == nome &&
                existe_ficha(m_base, _odo_paciente_atual))
                return _odo_paciente_atual;
            // Second try, for a patient who is not the current one: the folder that the name
            // itself gives, accepted only if a record is there.
            const QString slug = storage::slugify_name(nome);
            if (existe_ficha(m_base, slug)) return slug;
            _alert(titulo, QStringLiteral("Salve a ficha de %1 antes de gerar o documento.").arg(nome));
            return {};
        }
    }
    // The chart takes its own patient or none, so it can't hand out a document for someone picked
    // on another screen. Other origins take the first slug that is not empty: with nobody on the
    // chart and "ana" in _cad_paciente_sel, the result is "ana", whatever paciente_ativo holds.
    const QString slug = origem == QLatin1String("odonto") ? _odo_paciente_atual
                         : !_odo_paciente_atual.isEmpty()  ? _odo_paciente_atual
                         : !_cad_paciente_sel.isEmpty()    ? _cad_paciente_sel
                                                           : paciente_ativo;
    if (slug.isEmpty()) {
        _alert(titulo, origem == QLatin1String("odonto")
                           ? QStringLiteral("Nenhum paciente selecionado.\nBusque o paciente no Odontograma antes.")
                           : QStringLiteral("Nenhum paciente selecionado.\nPreencha e salve a ficha do paciente, "
                                            "ou escolha o paciente no Odontograma."));
        return {};
    }
    return slug;
}

void MainApp::_doc_entregar(const QString& titulo, const QString& pdf, const QString& aviso) {
    _avisar_e_seguir(titulo, aviso, [this, titulo, pdf] {
        _abrir_com_sistema(pdf, [this, titulo, pdf](const QString& erro, bool iniciou) {
            comum::log_linha(QStringLiteral("[POPUP] Falha ao abrir arquivo: %1").arg(erro));
            _avisar_arquivo_nao_aberto(titulo, pdf, iniciou);
        });
    });
}

void MainApp::_avisar_e_seguir(const QString& titulo, const QString& aviso, const std::function<void()>& seguir) {
    if (aviso.isEmpty()) {
        seguir();
        return;
    }
    // The document is made without what is missing; the user reads why before the viewer
    // comes up (it would take the focus, and the message with it).
    QWidget* janela = _alert(titulo, aviso);
    if (janela)
        connect(janela, &QObject::destroyed, this, seguir);
    else
        seguir();
}

void MainApp::gerar_orcamento_pdf() {
    const QString titulo = QStringLiteral("Orçamento");
    if (procedimentos.empty()) {
        _alert(titulo, QStringLiteral("O orçamento está vazio.\nAdicione procedimentos antes de gerar o PDF."));
        return;
    }
    // The PDF goes to the patient the screen shows, and to nobody when it shows none.
    _orc_mostrar_paciente();
    const QString slug = paciente_do_orcamento(m_base, paciente_ativo);
    if (slug.isEmpty()) {
        _alert(titulo, QStringLiteral("Selecione um paciente antes.\nBusque o paciente no Odontograma."));
        return;
    }
    QString pdf;
    ficha_pdf::DadosClinica clinica;
    try {
        CursorOcupado ocupado;
        documentos_pdf::Orcamento o;
        o.paciente = _get_display_patient_name(slug);
        for (const comum::ItemProcedimento& p : procedimentos) o.itens.push_back({p.descricao, p.valor});
        try {
            const core::Json ficha = storage::load_patient_profile(m_base, slug);
            o.valor_combinado = ficha_pdf::valor_do_orcamento(ficha);
            o.responsavel = documentos_pdf::dados_do_paciente(ficha, storage::agora().date()).responsavel;
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[ORÇAMENTO] Valor combinado ilegível: %1").arg(erro_de(e)));
        }
        clinica = ficha_pdf::dados_da_clinica(m_base);
        pdf = documentos_pdf::gerar_orcamento(storage::patient_folder(m_base, slug, QStringLiteral("documentos")),
                                              storage::agora(), o, clinica);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ORÇAMENTO] Erro ao gerar PDF: %1").arg(erro_de(e)));
        _alert(titulo, core::mensagem_de_falha(e, QStringLiteral("Não foi possível gerar o orçamento.")));
        return;
    }
    comum::log_linha(QStringLiteral("[ORÇAMENTO] PDF gerado: %1").arg(pdf));
    _doc_entregar(titulo, pdf, aviso_do_documento(clinica));
}

void MainApp::abrir_receituario(const QString& origem) {
    const QString titulo = QStringLiteral("Receituário");
    const QString slug = _doc_paciente(origem, titulo);
    if (slug.isEmpty()) return;
    const QString nome = _get_display_patient_name(slug);
    // What the prescription says of the patient, and the alerts the form checks each
    // medicine against.
    documentos_pdf::DadosPaciente dados;
    QStringList alertas;
    try {
        const core::Json ficha = storage::load_patient_profile(m_base, slug);
        dados = documentos_pdf::dados_do_paciente(ficha, storage::agora().date());
        alertas = anamnese::alertas(anamnese::ler(ficha));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[RECEITUÁRIO] Falha ao ler a ficha de %1: %2").arg(slug, erro_de(e)));
    }
    // The form names the patient as the screens do (a namesake with the birth date or CPF);
    // the prescription itself carries the name.
    auto* dialogo = new dialogos::DialogoReceituario(m_janela, _rotulo_paciente(slug), alertas, dados.responsavel);
    connect(dialogo, &dialogos::DialogoReceituario::confirmado, this,
            [this, slug, nome, titulo, dados](const std::vector<documentos_pdf::Medicamento>& itens, bool duas_vias) {
                QString pdf;
                ficha_pdf::DadosClinica clinica;
                try {
                    CursorOcupado ocupado;
                    clinica = ficha_pdf::dados_da_clinica(m_base);
                    pdf = documentos_pdf::gerar_receituario(
                        storage::patient_folder(m_base, slug, QStringLiteral("documentos")), storage::agora(),
                        documentos_pdf::Receita{nome, itens, dados, duas_vias}, clinica);
                } catch (const std::exception& e) {
                    comum::log_linha(QStringLiteral("[RECEITUÁRIO] Erro ao gerar PDF: %1").arg(erro_de(e)));
                    agendar(0.15, [this, titulo, m = core::mensagem_de_falha(e, QStringLiteral("Não foi possível gerar o receituário."))] {
                        _alert(titulo, m);
                    });
                    return;
                }
                comum::log_linha(QStringLiteral("[RECEITUÁRIO] PDF gerado: %1").arg(pdf));
                // Once the dialog is gone (a message closes when the window becomes active again).
                agendar(0.15, [this, titulo, pdf, aviso = aviso_do_documento(clinica)] {
                    _doc_entregar(titulo, pdf, aviso);
                });
            });
    dialogo->abrir();
}

void MainApp::abrir_atestado(const QString& origem) {
    const QString titulo = QStringLiteral("Atestado");
    const QString slug = _doc_paciente(origem, titulo);
    if (slug.isEmpty()) return;
    const QString nome = _get_display_patient_name(slug);
    QString cpf;
    pessoa::Responsavel responsavel;
    try {
        const core::Json ficha = storage::load_patient_profile(m_base, slug);
        cpf = core::so_texto_json(ficha, "cpf").trimmed();
        responsavel = documentos_pdf::dados_do_paciente(ficha, storage::agora().date()).responsavel;
    } catch (const std::exception&) {
        // The certificate goes without the CPF.
    }
    // The form names the patient as the screens do; the certificate itself carries the name.
    auto* dialogo = new dialogos::DialogoAtestado(m_janela, _rotulo_paciente(slug), cpf, QDate::currentDate(), responsavel);
    connect(dialogo, &dialogos::DialogoAtestado::confirmado, this,
            [this, slug, nome, titulo](documentos_pdf::Atestado a) {
                a.paciente = nome;
                QString pdf;
                ficha_pdf::DadosClinica clinica;
                try {
                    CursorOcupado ocupado;
                    clinica = ficha_pdf::dados_da_clinica(m_base);
                    pdf = documentos_pdf::gerar_atestado(storage::patient_folder(m_base, slug, QStringLiteral("documentos")),
                                                         storage::agora(), a, clinica);
                } catch (const std::exception& e) {
                    comum::log_linha(QStringLiteral("[ATESTADO] Erro ao gerar PDF: %1").arg(erro_de(e)));
                    agendar(0.15, [this, titulo, m = core::mensagem_de_falha(e, QStringLiteral("Não foi possível gerar o atestado."))] {
                        _alert(titulo, m);
                    });
                    return;
                }
                comum::log_linha(QStringLiteral("[ATESTADO] PDF gerado: %1").arg(pdf));
                agendar(0.15, [this, titulo, pdf, aviso = aviso_do_documento(clinica)] {
                    _doc_entregar(titulo, pdf, aviso);
                });
            });
    dialogo->abrir();
}

void MainApp::ag_imprimir_dia() {
    const QString titulo = QStringLiteral("Agenda");
    if (!m_agenda->_dia_lista.isValid()) {
        _alert(titulo, QStringLiteral("Escolha um dia no calendário antes de imprimir."));
        return;
    }
    QString pdf;
    bool sem_logo = false;
    try {
        CursorOcupado ocupado;
        const auto consultas = _ag_indice_atualizado().do_dia(m_agenda->_dia_lista);
        if (consultas.isEmpty()) {
            _alert(titulo, QStringLiteral("Nenhum agendamento em %1: nada a imprimir.")
                               .arg(m_agenda->_dia_lista.toString(QStringLiteral("dd/MM/yyyy"))));
            return;
        }
        documentos_pdf::AgendaDia dia;
        dia.dia = m_agenda->_dia_lista;
        for (const indice_agenda::Consulta& c : consultas)
            dia.consultas.push_back({c.hora, c.nome, c.telefone, c.obs, c.confirmado});
        const ficha_pdf::DadosClinica clinica = ficha_pdf::dados_da_clinica(m_base);
        sem_logo = clinica.logo_ilegivel;
        pdf = documentos_pdf::gerar_agenda_dia(QDir(storage::data_root(m_base)).filePath(QStringLiteral("documentos")),
                                               storage::agora(), dia, clinica);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro ao gerar PDF do dia: %1").arg(erro_de(e)));
        _alert(titulo, core::mensagem_de_falha(e, QStringLiteral("Não foi possível gerar a agenda do dia.")));
        return;
    }
    comum::log_linha(QStringLiteral("[AGENDA] PDF do dia gerado: %1").arg(pdf));
    _doc_entregar(titulo, pdf, sem_logo ? telas::apoio::aviso_logo_ilegivel() : QString());
}
