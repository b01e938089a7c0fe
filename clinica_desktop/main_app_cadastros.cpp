// Patient registry screen: search by name or CPF, a patient's chart records, the export of
// one record to the odontogram PDF, and the footer with the clinic's identity.

#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/export_pdf.h"
#include "clinica_desktop/core/ficha_pdf.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/listas_ui.h"
#include "comum/log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kTelaCadastros = QStringLiteral("cadastrospage");
using telas::apoio::kSemPaciente;

QPushButton* botao_lista(const QString& texto, const char* tipo, QWidget* pai) {
    return listas_ui::botao_plano(texto, 36, tipo, pai);
}

using listas_ui::esvaziar;

// The first of two ids that the screen has (the footer accepts ftr_ or hdr_ ids).
template <typename T>
T* um_dos(const MainApp& app, const char* ftr, const char* hdr) {
    if (auto* w = app.w<T>(kTelaCadastros, QString::fromLatin1(ftr))) return w;
    return app.w<T>(kTelaCadastros, QString::fromLatin1(hdr));
}

}  // namespace

std::array<QWidget*, 5> MainApp::_cad_widgets() const {
    std::array<QWidget*, 5> ws{};
    if (!tela(kTelaCadastros)) return ws;
    const char* ids[] = {"inp_nome_busca", "inp_cpf_busca", "lista_pacientes", "lista_jsons",
                         "lbl_paciente_selecionado"};
    for (size_t i = 0; i < ws.size(); ++i) ws[i] = _w(kTelaCadastros, QString::fromLatin1(ids[i]));
    return ws;
}

QString MainApp::_cad_base_dir() const { return storage::patients_root(m_base); }

void MainApp::cad_buscar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = _cad_widgets();
    Q_UNUSED(lista_jsons);
    Q_UNUSED(lbl);
    if (!lista) return;
    auto texto = [](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return e ? e->text() : QString();
    };
    QStringList nomes;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A CPF is answered from the agenda's index (kept up to date with the records' sizes
        // and times), instead of reading every record.
        const QString cpf = texto(inp_cpf);
        if (cpf.trimmed().isEmpty()) {
            nomes = cadastros::buscar(_cad_base_dir(), texto(inp_nome), cpf);
        } else {
            const indice_agenda::Indice& indice = _ag_indice_atualizado();
            nomes = cadastros::buscar(_cad_base_dir(), texto(inp_nome), cpf,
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
    _cad_preencher_lista_pacientes(nomes);
}

void MainApp::cad_atualizar_lista() { cad_buscar(); }

void MainApp::_cad_ao_mostrar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = _cad_widgets();
    Q_UNUSED(lista_jsons);
    auto vazio = [](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return !e || e->text().trimmed().isEmpty();
    };
    if (lista && vazio(inp_nome) && vazio(inp_cpf)) cad_buscar();
    if (auto* rotulo = qobject_cast<QLabel*>(lbl); rotulo && !_cad_paciente_sel.isEmpty())
        rotulo->setText(QStringLiteral("Paciente selecionado: %1").arg(_rotulo_paciente(_cad_paciente_sel)));
}

void MainApp::_cad_preencher_lista_pacientes(const QStringList& nomes) {
    QWidget* lista = _cad_widgets()[2];
    if (!lista) return;
    // Only the entries in view exist as buttons: every patient of a large data folder lists
    // at once.
    listas_ui::ListaVirtual::de(lista, 36, "paciente", [this](const QString& slug) { cad_selecionar_paciente(slug); })
        ->definir(_rotulos_pacientes(nomes), nomes);
}

void MainApp::cad_selecionar_paciente(const QString& nome_slug) {
    _cad_paciente_sel = nome_slug;
    const auto ws = _cad_widgets();
    if (auto* lbl = qobject_cast<QLabel*>(ws[4]))
        lbl->setText(QStringLiteral("Paciente selecionado: %1").arg(_rotulo_paciente(nome_slug)));
    if (auto* abrir = _w(kTelaCadastros, QStringLiteral("btn_cad_abrir_ficha"))) abrir->setEnabled(true);
    _anamnese_mostrar(kTelaCadastros, nome_slug);
    QWidget* lista = ws[3];
    if (!lista) return;
    const bool visivel = !lista->isHidden();
    lista->hide();  // filled while hidden, then laid out once
    QBoxLayout* lay = esvaziar(lista);
    QStringList registros;
    try {
        registros = storage::list_jsons(cadastros::pasta_paciente(m_base, nome_slug, QStringLiteral("odontograma")));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CAD] Falha ao listar atendimentos: %1").arg(QString::fromUtf8(e.what())));
    }
    for (const QString& caminho : registros) {
        auto* b = botao_lista(cadastros::rotulo_atendimento(caminho), "registro", lista);
        b->setProperty("json_path", caminho);
        connect(b, &QPushButton::clicked, this, [this, caminho] { _cad_exportar_pdf_from_json(caminho); });
        lay->addWidget(b);
    }
    lay->addStretch(1);
    lista->setVisible(visivel);
}

void MainApp::_cad_exportar_pdf_from_json(const QString& json_path) {
    const QString titulo_popup = QStringLiteral("Atendimento");
    try {
        const telas::apoio::CursorOcupado ocupado;
        const core::Json registro = storage::load_odonto_json(json_path);
        if (!registro.is_object()) throw std::runtime_error("o registro não contém um objeto JSON");

        QString paciente = core::texto_json(registro, "paciente");
        if (paciente.isEmpty()) paciente = _cad_paciente_sel;
        if (paciente.isEmpty()) paciente = _paciente_atual();
        // The name printed is the patient's record's, as typed ("José da Conceição Araújo"),
        // when the chart lies in a patient folder that has one; else what the chart kept.
        const QString titulo_gravado = core::texto_json(registro, "paciente_titulo").trimmed();
        QString titulo = titulo_gravado.isEmpty() ? storage::titulo_slug(paciente) : titulo_gravado;
        const QDir pasta_paciente = QFileInfo(json_path).dir().absolutePath() + QStringLiteral("/..");
        const storage::FichaLida ficha =
            storage::ler_ficha(QDir::cleanPath(pasta_paciente.filePath(QStringLiteral("ficha.json"))));
        if (ficha.estado == storage::EstadoFicha::objeto) {
            const QString nome = core::so_texto_json(ficha.dados, "nome").trimmed();
            if (!nome.isEmpty()) titulo = nome;
        }

        // The picture saved with the record; without it, the chart as the odontogram screen
        // shows it now, drawn into a file beside the record that goes once the PDF is made.
        QString temporaria;
        struct Apagar {
            const QString& caminho;
            ~Apagar() {
                if (!caminho.isEmpty()) QFile::remove(caminho);
            }
        } apagar{temporaria};
        const QFileInfo info(json_path);
        const QDir pasta = info.dir();
        QString png = pasta.filePath(info.completeBaseName() + QStringLiteral(".png"));
        if (!QFileInfo(png).isFile()) {
            png.clear();
            const QString odo = QStringLiteral("odontogramapage");
            QWidget* tela_odo = tela(odo);
            QWidget* mapa = tela_odo ? _w(odo, QStringLiteral("mapa_area")) : nullptr;
            if (mapa) {
                // A chart screen never shown (the reception exports from here) has never been
                // laid out: for the picture it is brought in at the window's size, fitted, and
                // the screen in view put back. The window's painting is not held meanwhile: a
                // widget whose updates are off renders nothing, and the picture came out empty.
                QWidget* em_vista = sm ? sm->currentWidget() : nullptr;
                const bool trocar = em_vista && em_vista != tela_odo && m_janela && m_janela->isVisible();
                const QPointer<QWidget> foco = QApplication::focusWidget();
                if (trocar) {
                    const QSignalBlocker sem_aviso(sm);
                    sm->setCurrentWidget(tela_odo);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    _reposition_all();
                }
                const QString tmp = pasta.filePath(QStringLiteral("tmp_export_snapshot.png"));
                auto mostrar_pontos = [this](bool v) { toggle_hotspots(v); };
                const bool ok = storage::snapshot_png(mapa, _w(odo, QStringLiteral("overlay_container")), tmp, false,
                                                      mostrar_pontos);
                if (trocar) {
                    const QSignalBlocker sem_aviso(sm);
                    sm->setCurrentWidget(em_vista);
                    if (foco) foco->setFocus();
                }
                if (ok) {
                    png = tmp;
                    temporaria = tmp;
                }
            }
        }
        if (png.isEmpty()) {
            _alert(titulo_popup, QStringLiteral("Imagem do odontograma não encontrada para este atendimento."));
            return;
        }

        if (_cad_antes_do_pdf) _cad_antes_do_pdf(png);
        const ficha_pdf::DadosClinica clinica = ficha_pdf::dados_da_clinica(m_base);
        const core::Json marcacoes = registro.contains("marcacoes") ? registro["marcacoes"] : core::Json::array();
        const QString pdf = export_pdf::exportar_ficha_pdf(titulo, png, marcacoes, pasta.absolutePath(),
                                                           clinica.logo_path.value_or(QString()));
        // The PDF is written: when it cannot be opened, the user is told where it is rather
        // than that the visit could not be opened.
        const QString aviso = clinica.logo_ilegivel ? telas::apoio::aviso_logo_ilegivel() : QString();
        _avisar_e_seguir(titulo_popup, aviso, [this, json_path, pdf, titulo_popup] {
            _abrir_com_sistema(pdf, [this, json_path, pdf, titulo_popup](const QString& erro, bool iniciou) {
                comum::log_linha(QStringLiteral("[CAD] Falha ao exportar PDF a partir de %1: %2").arg(json_path, erro));
                _avisar_arquivo_nao_aberto(titulo_popup, pdf, iniciou);
            });
        });
    } catch (const std::exception& e) {
        comum::log_linha(
            QStringLiteral("[CAD] Falha ao exportar PDF a partir de %1: %2").arg(json_path, QString::fromUtf8(e.what())));
        _alert(titulo_popup, QStringLiteral("Não foi possível abrir este atendimento."));
    }
}

void MainApp::cad_abrir_pasta() {
    if (_cad_paciente_sel.isEmpty()) return;
    // A folder that cannot be opened is told, with where it is, instead of failing silently.
    const auto falhou = [this](const QString& erro, const QString& pasta) {
        comum::log_linha(QStringLiteral("[CAD] Falha ao abrir pasta: %1").arg(erro));
        QString msg = QStringLiteral("Não foi possível abrir a pasta do paciente.");
        if (!pasta.isEmpty()) msg += QStringLiteral("\nEla fica em:\n%1").arg(dialogos::caminho_para_mensagem(pasta));
        _alert(QStringLiteral("Atendimento"), msg);
    };
    QString pasta;
    try {
        pasta = cadastros::pasta_paciente(m_base, _cad_paciente_sel);
    } catch (const std::exception& e) {
        falhou(QString::fromUtf8(e.what()), {});
        return;
    }
    _abrir_com_sistema(pasta, [falhou, pasta](const QString& erro, bool) { falhou(erro, pasta); });
}

void MainApp::cad_limpar() {
    const auto [inp_nome, inp_cpf, lista, lista_jsons, lbl] = _cad_widgets();
    for (QWidget* w : {inp_nome, inp_cpf}) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    }
    if (lista) _cad_preencher_lista_pacientes({});
    if (lista_jsons) esvaziar(lista_jsons)->addStretch(1);
    if (auto* rotulo = qobject_cast<QLabel*>(lbl)) rotulo->setText(kSemPaciente);
    _cad_paciente_sel.clear();
    if (auto* abrir = _w(kTelaCadastros, QStringLiteral("btn_cad_abrir_ficha"))) abrir->setEnabled(false);
    _anamnese_mostrar(kTelaCadastros, {});
}

namespace {
// What the footer is made from, as sizes and modification times: when it has not changed,
// the footer already shows it.
QString assinatura_rodape(const QString& cfg_path, const QString& logo_path) {
    QString s;
    for (const QString& p : {cfg_path, logo_path}) {
        const QFileInfo f(p);
        s += f.exists() ? QStringLiteral("%1:%2;").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch())
                        : QStringLiteral("-;");
    }
    return s;
}
}  // namespace

void MainApp::_cad_verificar_rodape() const {
    try {
        config_clinica::ler_config(
            storage::caminho_dados(m_base, {QStringLiteral("config"), QStringLiteral("clinica.json")}));
        _cad_rodape_falha.clear();
    } catch (const std::exception& e) {
        const QString falha = QString::fromUtf8(e.what());
        if (falha != _cad_rodape_falha)
            comum::log_linha(QStringLiteral("[CAD_FOOTER] Falha ao aplicar rodapé: %1").arg(falha));
        _cad_rodape_falha = falha;
    }
}

void MainApp::_cad_rodape_se_construido() {
    const QWidget* t = buscar_tela(kTelaCadastros);
    if (!t || m_layouts->pendente(t)) return;
    const QString cfg_path = storage::caminho_dados(m_base, {QStringLiteral("config"), QStringLiteral("clinica.json")});
    const QString logo_path =
        storage::caminho_dados(m_base, {QStringLiteral("config"), QStringLiteral("logo"), QStringLiteral("logo.png")});
    if (assinatura_rodape(cfg_path, logo_path) == _cad_rodape_assinatura) return;
    _apply_cadastros_footer();
}

void MainApp::_apply_cadastros_footer() {
    if (!tela(kTelaCadastros)) return;
    try {
        const QString cfg_path =
            storage::caminho_dados(m_base, {QStringLiteral("config"), QStringLiteral("clinica.json")});
        const QString logo_path = storage::caminho_dados(
            m_base, {QStringLiteral("config"), QStringLiteral("logo"), QStringLiteral("logo.png")});
        // Taken before reading, so a change made while reading is seen the next time.
        const QString assinatura = assinatura_rodape(cfg_path, logo_path);
        _cad_rodape_assinatura.clear();
        const auto rodape = cadastros::rodape_clinica(config_clinica::ler_config(cfg_path));
        if (auto* logo = um_dos<QLabel>(*this, "ftr_logo", "hdr_logo")) {
            logo->setPixmap(QPixmap());
            if (QFileInfo(logo_path).isFile()) {
                QPixmap px;
                px.load(logo_path);
                if (!px.isNull())
                    logo->setPixmap(px.scaled(logo->maximumSize().boundedTo(QSize(400, 400)), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
            }
        }
        if (auto* l1 = um_dos<QLabel>(*this, "ftr_clinica", "hdr_clinica")) l1->setText(rodape.linha1);
        if (auto* l2 = um_dos<QLabel>(*this, "ftr_linha2", "hdr_linha2")) l2->setText(rodape.linha2);
        if (auto* l3 = um_dos<QLabel>(*this, "ftr_linha3", "hdr_linha3")) l3->setText(rodape.linha3);
        _cad_rodape_assinatura = assinatura;
        _cad_rodape_falha.clear();
    } catch (const std::exception& e) {
        // The same unreadable file is reported once (at start, or at the first look), not
        // again at every look at the registry.
        const QString falha = QString::fromUtf8(e.what());
        if (falha != _cad_rodape_falha)
            comum::log_linha(QStringLiteral("[CAD_FOOTER] Falha ao aplicar rodapé: %1").arg(falha));
        _cad_rodape_falha = falha;
    }
}
