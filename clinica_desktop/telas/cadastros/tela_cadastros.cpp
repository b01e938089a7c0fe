/*
 * Drives the patient registry through widgets looked up by id in the shared Contexto, so a widget
 * missing from the layout is skipped. A search fills the patient list; a click there stores the
 * chosen patient in the context and lists that patient's chart records; a click on a record
 * exports it to a PDF and opens it. The choice lives in the context, not in this object, and the
 * folder button and the export's fallback name read it back from there. The footer is a separate
 * path: a signature of its two files decides whether they are read again.
 */
#include "clinica_desktop/telas/cadastros/tela_cadastros.h"

#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/export_pdf.h"
#include "clinica_desktop/core/ficha_pdf.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "clinica_desktop/listas_ui.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/log.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <exception>
#include <utility>
#include <optional>

namespace telas {

namespace {

const QString kTelaCadastros = QStringLiteral("cadastrospage");
using apoio::kSemPaciente;

// The 36 is the same figure preencher_lista gives its virtual list, so a change here probably
// belongs there too.
QPushButton* botao_lista(const QString& texto, const char* tipo, QWidget* pai) {
    return listas_ui::botao_plano(texto, 36, tipo, pai);
}

using listas_ui::esvaziar;

// The first of two ids that the screen has (the footer accepts ftr_ or hdr_ ids).
template <typename T>
T* um_dos(const Contexto& ctx, const char* ftr, const char* hdr) {
    // qobject_cast gives nullptr for a missing widget and for one of another type, so either case
    // falls through to the hdr_ id; the result is nullptr when neither fits.
    if (auto* w = qobject_cast<T*>(ctx._w(kTelaCadastros, QString::fromLatin1(ftr)))) return w;
    return qobject_cast<T*>(ctx._w(kTelaCadastros, QString::fromLatin1(hdr)));
}

// What the footer is made from, as sizes and modification times: when it has not changed,
// the footer already shows it.
QString assinatura_rodape(const QString& cfg_path, const QString& logo_path) {
    // A settings file of 120 bytes changed at 1700000000000 ms with no logo gives
    // "120:1700000000000;-;". A missing file still adds "-;", so the result is never empty and
    // cannot equal the cleared m_rodape_assinatura.
    QString s;
    for (const QString& p : {cfg_path, logo_path}) {
        const QFileInfo f(p);
        s += f.exists() ? QStringLiteral("%1:%2;").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch())
                        : QStringLiteral("-;");
    }
    return s;
}

}  // namespace

TelaCadastros::TelaCadastros(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

// The order of the ids is a contract: callers unpack the array by position or index it directly (2
// is the patient list, 3 the records list, 4 the label). When the context has no such screen, all
// five entries stay nullptr.
std::array<QWidget*, 5> TelaCadastros::widgets() const {
    std::array<QWidget*, 5> ws{};
    if (!m_ctx.tela(kTelaCadastros)) return ws;
    const char* ids[] = {"inp_nome_busca", "inp_cpf_busca", "lista_pacientes", "lista_jsons",
                         "lbl_paciente_selecionado"};
    for (size_t i = 0; i < ws.size(); ++i) ws[i] = m_ctx._w(kTelaCadastros, QString::fromLatin1(ids[i]));
    return ws;
}

// Runs the search and hands the folder names to preencher_lista. A failed search is logged and
// leaves nomes empty, so the list is emptied instead of keeping the results of an earlier search.
void TelaCadastros::buscar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = widgets();
    Q_UNUSED(lista_jsons);
    Q_UNUSED(lbl);
    if (!lista) return;
    auto texto = [](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return e ? e->text() : QString();
    };
    QStringList nomes;
    try {
        // Override cursors stack, so this one needs exactly one restore: either the one at the end
        // of the try or the one in the catch.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A CPF is answered from the agenda's index (kept up to date with the records' sizes
        // and times), instead of reading every record.
        const QString cpf = texto(inp_cpf);
        if (cpf.trimmed().isEmpty()) {
            nomes = cadastros::buscar(storage::patients_root(m_ctx.base()), texto(inp_nome), cpf);
        } else {
            // The lookup passed below answers from this index. A folder the index does not know
            // gives nullopt, which is distinct from a known record whose CPF is empty.
            const indice_agenda::Indice& indice = m_ctx._ag_indice_atualizado();
            nomes = cadastros::buscar(storage::patients_root(m_ctx.base()), texto(inp_nome), cpf,
                                      [&indice](const QString& pasta) -> std::optional<QString> {
                                          if (const auto* r = indice.registro(pasta)) return r->cpf;
                                          return std::nullopt;
                                      });
        }
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        comum::log_linha(QStringLiteral("[CAD] Falha ao buscar pacientes: %1").arg(QString::fromUtf8(e.what())));
    }
    preencher_lista(nomes);
}

// A search already typed is left alone with its results. A field missing from the layout counts as
// empty, and so does one holding only spaces.
void TelaCadastros::ao_mostrar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = widgets();
    Q_UNUSED(lista_jsons);
    auto vazio = [](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return !e || e->text().trimmed().isEmpty();
    };
    if (lista && vazio(inp_nome) && vazio(inp_cpf)) buscar();
    // The label is rebuilt from the stored folder name, because the patient's displayed name may
    // have changed since it was chosen.
    if (auto* rotulo = qobject_cast<QLabel*>(lbl); rotulo && !m_ctx.paciente_do_cadastro().isEmpty())
        rotulo->setText(QStringLiteral("Paciente selecionado: %1").arg(m_ctx._rotulo_paciente(m_ctx.paciente_do_cadastro())));
}

void TelaCadastros::preencher_lista(const QStringList& nomes) {
    // Labels and folder names go in as two lists of the same order: the user reads the first, and
    // a click passes the matching entry of the second to selecionar_paciente.
    QWidget* lista = widgets()[2];
    if (!lista) return;
    // Only the entries in view exist as buttons: every patient of a large data folder lists
    // at once.
    listas_ui::ListaVirtual::de(lista, 36, "paciente", [this](const QString& slug) { selecionar_paciente(slug); })
        ->definir(m_ctx._rotulos_pacientes(nomes), nomes);
}

// Makes nome_slug the registry's patient and rebuilds the records list. The context is updated
// first, so what runs later, such as exportar_pdf's fallback, already sees the new patient.
void TelaCadastros::selecionar_paciente(const QString& nome_slug) {
    m_ctx.definir_paciente_do_cadastro(nome_slug);
    const auto ws = widgets();
    if (auto* lbl = qobject_cast<QLabel*>(ws[4]))
        lbl->setText(QStringLiteral("Paciente selecionado: %1").arg(m_ctx._rotulo_paciente(nome_slug)));
    if (auto* abrir = m_ctx._w(kTelaCadastros, QStringLiteral("btn_cad_abrir_ficha"))) abrir->setEnabled(true);
    m_ctx._anamnese_mostrar(kTelaCadastros, nome_slug);
    QWidget* lista = ws[3];
    if (!lista) return;
    // isHidden tells whether the list itself was hidden, whereas isVisible would also be false
    // while only its screen is out of view. With isVisible, choosing a patient before the screen
    // shows would leave the list hidden afterwards.
    const bool visivel = !lista->isHidden();
    lista->hide();  // filled while hidden, then laid out once
    QBoxLayout* lay = esvaziar(lista);
    QStringList registros;
    try {
        // A failure here leaves registros empty: the list ends up with no buttons, and the patient
        // stays chosen.
        registros = storage::list_jsons(cadastros::pasta_paciente(m_ctx.base(), nome_slug, QStringLiteral("odontograma")));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CAD] Falha ao listar atendimentos: %1").arg(QString::fromUtf8(e.what())));
    }
    for (const QString& caminho : registros) {
        auto* b = botao_lista(cadastros::rotulo_atendimento(caminho), "registro", lista);
        b->setProperty("json_path", caminho);
        // The path is captured by copy, since the loop's reference is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, caminho] { exportar_pdf(caminho); });
        lay->addWidget(b);
    }
    // The stretch takes the spare height below the buttons, so a short list stays at the top. It
    // is added again on each fill, after the layout has been emptied.
    lay->addStretch(1);
    lista->setVisible(visivel);
}

// Works in steps: read the record, settle the printed name, find or draw the picture, write the
// PDF, then open it. Anything thrown up to the handover to the viewer ends in the catch below,
// with a log line and a general message.
void TelaCadastros::exportar_pdf(const QString& json_path) {
    const QString titulo_popup = QStringLiteral("Atendimento");
    try {
        const apoio::CursorOcupado ocupado;
        const core::Json registro = storage::load_odonto_json(json_path);
        // Checked before any field is read; the throw goes to this function's own catch, so the
        // user gets the general message and the log gets this text.
        if (!registro.is_object()) throw std::runtime_error("o registro não contém um objeto JSON");

        // The patient comes from the record itself, then from the registry's choice, then from the
        // context's current patient. It matters only for the title, and only when the record holds
        // no paciente_titulo.
        QString paciente = core::texto_json(registro, "paciente");
        if (paciente.isEmpty()) paciente = m_ctx.paciente_do_cadastro();
        if (paciente.isEmpty()) paciente = m_ctx._paciente_atual();
        // The name printed is the patient's record's, as typed ("José da Conceição Araújo"),
        // when the chart lies in a patient folder that has one; else what the chart kept.
        const QString titulo_gravado = core::texto_json(registro, "paciente_titulo").trimmed();
        QString titulo = titulo_gravado.isEmpty() ? storage::titulo_slug(paciente) : titulo_gravado;
        // For P/odontograma/x.json the record's folder is P/odontograma, "/.." climbs to P, and
        // cleanPath turns the result into P/ficha.json.
        const QDir pasta_paciente = QFileInfo(json_path).dir().absolutePath() + QStringLiteral("/..");
        const storage::FichaLida ficha =
            storage::ler_ficha(QDir::cleanPath(pasta_paciente.filePath(QStringLiteral("ficha.json"))));
        // A missing or unreadable ficha.json, or one with a blank name, is no error here: the
        // title settled above stands.
        if (ficha.estado == storage::EstadoFicha::objeto) {
            const QString nome = core::so_texto_json(ficha.dados, "nome").trimmed();
            if (!nome.isEmpty()) titulo = nome;
        }

        // The picture saved with the record; without it, the chart as the odontogram screen
        // shows it now, drawn into a file beside the record that goes once the PDF is made.
        QString temporaria;
        // Holds a reference, so it sees the path assigned to temporaria further down, and removes
        // that file on every way out, exceptions included. It must be declared after temporaria so
        // that it is destroyed first. An empty path means no picture was drawn, and the saved PNG
        // is not touched.
        struct Apagar {
            const QString& caminho;
            ~Apagar() {
                if (!caminho.isEmpty()) QFile::remove(caminho);
            }
        } apagar{temporaria};
        const QFileInfo info(json_path);
        const QDir pasta = info.dir();
        // completeBaseName drops only the last suffix: a.b.json looks for a.b.png, where baseName
        // would look for a.png.
        QString png = pasta.filePath(info.completeBaseName() + QStringLiteral(".png"));
        if (!QFileInfo(png).isFile()) {
            png.clear();
            // The drawing goes beside the record under a fixed name. Only when it succeeds are png
            // and temporaria set; otherwise png stays empty and the export stops with a message.
            const QString tmp = pasta.filePath(QStringLiteral("tmp_export_snapshot.png"));
            if (m_ctx.desenhar_odontograma(tmp)) {
                png = tmp;
                temporaria = tmp;
            }
        }
        if (png.isEmpty()) {
            m_ctx._alert(titulo_popup, QStringLiteral("Imagem do odontograma não encontrada para este atendimento."));
            return;
        }

        if (_antes_do_pdf) _antes_do_pdf(png);
        const ficha_pdf::DadosClinica clinica = ficha_pdf::dados_da_clinica(m_ctx.base());
        // A record without marcacoes is exported with an empty array, so it still gives a PDF.
        const core::Json marcacoes = registro.contains("marcacoes") ? registro["marcacoes"] : core::Json::array();
        const QString pdf = export_pdf::exportar_ficha_pdf(titulo, png, marcacoes, pasta.absolutePath(),
                                                           clinica.logo_path.value_or(QString()));
        // The PDF is written: when it cannot be opened, the user is told where it is rather
        // than that the visit could not be opened.
        const QString aviso = clinica.logo_ilegivel ? apoio::aviso_logo_ilegivel() : QString();
        // Both lambdas hold copies of the paths and the title, so they do not depend on this
        // function's locals, whether they run now or after it has returned.
        m_ctx._avisar_e_seguir(titulo_popup, aviso, [this, json_path, pdf, titulo_popup] {
            m_ctx._abrir_com_sistema(pdf, [this, json_path, pdf, titulo_popup](const QString& erro, bool iniciou) {
                comum::log_linha(QStringLiteral("[CAD] Falha ao exportar PDF a partir de %1: %2").arg(json_path, erro));
                m_ctx._avisar_arquivo_nao_aberto(titulo_popup, pdf, iniciou);
            });
        });
    } catch (const std::exception& e) {
        comum::log_linha(
            QStringLiteral("[CAD] Falha ao exportar PDF a partir de %1: %2").arg(json_path, QString::fromUtf8(e.what())));
        m_ctx._alert(titulo_popup, QStringLiteral("Não foi possível abrir este atendimento."));
    }
}

// Does nothing without a chosen patient. Both ways to fail share falhou: when the path itself
// cannot be worked out it gets an empty one, and the message leaves out the location.
void TelaCadastros::abrir_pasta() {
    const QString paciente = m_ctx.paciente_do_cadastro();
    if (paciente.isEmpty()) return;
    // A folder that cannot be opened is told, with where it is, instead of failing silently.
    const auto falhou = [this](const QString& erro, const QString& pasta) {
        comum::log_linha(QStringLiteral("[CAD] Falha ao abrir pasta: %1").arg(erro));
        QString msg = QStringLiteral("Não foi possível abrir a pasta do paciente.");
        if (!pasta.isEmpty()) msg += QStringLiteral("\nEla fica em:\n%1").arg(dialogos::caminho_para_mensagem(pasta));
        m_ctx._alert(QStringLiteral("Atendimento"), msg);
    };
    QString pasta;
    try {
        pasta = cadastros::pasta_paciente(m_ctx.base(), paciente);
    } catch (const std::exception& e) {
        falhou(QString::fromUtf8(e.what()), {});
        return;
    }
    m_ctx._abrir_com_sistema(pasta, [falhou, pasta](const QString& erro, bool) { falhou(erro, pasta); });
}

// Puts the screen back to its state with nobody chosen. The context's patient is emptied too,
// which makes abrir_pasta do nothing, and the form button is disabled to match.
void TelaCadastros::limpar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = widgets();
    for (QWidget* w : {inp_nome, inp_cpf}) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    }
    if (lista) preencher_lista({});
    if (lista_jsons) esvaziar(lista_jsons)->addStretch(1);
    if (auto* rotulo = qobject_cast<QLabel*>(lbl)) rotulo->setText(kSemPaciente);
    m_ctx.definir_paciente_do_cadastro({});
    if (auto* abrir = m_ctx._w(kTelaCadastros, QStringLiteral("btn_cad_abrir_ficha"))) abrir->setEnabled(false);
    m_ctx._anamnese_mostrar(kTelaCadastros, {});
}

// The same unreadable file is reported once (at start, or at the first look), not again at
// every look at the registry.
void TelaCadastros::relatar_falha_rodape(const std::exception& e) const {
    // Compares with the last text reported: failures A, A, B, A are logged as A, B, A. A
    // successful read clears the memory, so the same failure is logged again if it comes back.
    const QString falha = QString::fromUtf8(e.what());
    if (falha != m_rodape_falha) comum::log_linha(QStringLiteral("[CAD_FOOTER] Falha ao aplicar rodapé: %1").arg(falha));
    m_rodape_falha = falha;
}

// Worked out from the data folder on each call, so the paths follow a change of m_ctx.base().
std::pair<QString, QString> TelaCadastros::arquivos_rodape() const {
    return {storage::caminho_dados(m_ctx.base(), {QStringLiteral("config"), QStringLiteral("clinica.json")}),
            storage::caminho_dados(m_ctx.base(), {QStringLiteral("config"), QStringLiteral("logo"), QStringLiteral("logo.png")})};
}

// Reads the settings only for the failure it may report. The footer and its signature are
// untouched, so a later rodape_se_construido still fills it.
void TelaCadastros::verificar_rodape() const {
    try {
        config_clinica::ler_config(arquivos_rodape().first);
        m_rodape_falha.clear();
    } catch (const std::exception& e) {
        relatar_falha_rodape(e);
    }
}

// Asks tela_construida before anything else, so no file is looked at while the screen does not
// exist. An empty stored signature matches nothing, which forces a fill.
void TelaCadastros::rodape_se_construido() {
    if (!m_ctx.tela_construida(kTelaCadastros)) return;
    const auto [cfg_path, logo_path] = arquivos_rodape();
    if (assinatura_rodape(cfg_path, logo_path) == m_rodape_assinatura) return;
    aplicar_rodape();
}

// Fills the footer whatever the signature says; rodape_se_construido is the version that compares
// first. The settings are read before any widget changes, so unreadable settings leave the old
// logo and lines in place.
void TelaCadastros::aplicar_rodape() {
    if (!m_ctx.tela(kTelaCadastros)) return;
    try {
        const auto [cfg_path, logo_path] = arquivos_rodape();
        // Taken before reading, so a change made while reading is seen the next time.
        const QString assinatura = assinatura_rodape(cfg_path, logo_path);
        // Cleared now and set again only after the last label. If anything throws in between it
        // stays empty, and the next look tries again even though the files have not changed.
        m_rodape_assinatura.clear();
        const auto rodape = cadastros::rodape_clinica(config_clinica::ler_config(cfg_path));
        if (auto* logo = um_dos<QLabel>(m_ctx, "ftr_logo", "hdr_logo")) {
            // Emptied first, so a logo that was removed or cannot be decoded leaves no old picture
            // behind.
            logo->setPixmap(QPixmap());
            if (QFileInfo(logo_path).isFile()) {
                QPixmap px;
                px.load(logo_path);
                // The 400 by 400 bound matters for a label without a maximum size of its own,
                // whose Qt default is huge. A 600x300 logo becomes 400x200 there, and 120x60 in a
                // label limited to 120x80.
                if (!px.isNull())
                    logo->setPixmap(px.scaled(logo->maximumSize().boundedTo(QSize(400, 400)), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
            }
        }
        if (auto* l1 = um_dos<QLabel>(m_ctx, "ftr_clinica", "hdr_clinica")) l1->setText(rodape.linha1);
        if (auto* l2 = um_dos<QLabel>(m_ctx, "ftr_linha2", "hdr_linha2")) l2->setText(rodape.linha2);
        if (auto* l3 = um_dos<QLabel>(m_ctx, "ftr_linha3", "hdr_linha3")) l3->setText(rodape.linha3);
        m_rodape_assinatura = assinatura;
        m_rodape_falha.clear();
    } catch (const std::exception& e) {
        relatar_falha_rodape(e);
    }
}

}  // namespace telas
