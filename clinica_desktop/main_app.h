#pragma once

// MainApp: the one object the clinic program's layouts talk to, and the shell the screens
// live in: the window, the screen registry and navigation, the active-patient slots, the
// message popups and the calculator bridge. It makes the clinic's data (dados::Clinica) and
// the screens that are classes of their own (telas/<tela>/), which reach it through
// telas::Contexto; the operations the layouts bind are slots (so the layout binder can call
// them by name) that forward to those screens in one line. The screens not moved yet (the
// chart, the budget) are still methods here, in main_app_<area>.cpp.

#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/exe_bridge.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/carrinho.h"
#include "comum/lista_procedimentos.h"
#include "comum/layouts.h"
#include "comum/theme.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ModeloMarcacoes;
class QStackedWidget;
class QTimer;
class QThread;
class QLabel;
class QLineEdit;
class QMouseEvent;

namespace widgets {
class HotspotButton;
class BannerAlertas;
}
namespace indice_agenda {
class Indice;
}
namespace storage {
struct CamposFicha;
}
namespace copia {
struct CopiaRestaurada;
}

namespace comum::telas {
class Tela;
}
namespace dados {
class Clinica;
}
namespace telas {
class TelaAniversarios;
class TelaConfiguracoes;
class TelaAmbiente;
class TelaCadastros;
class TelaFicha;
class TelaAgenda;
}
namespace telas {
using Tela = comum::telas::Tela;
}

class MainApp : public QObject, public comum::Carrinho, public telas::Contexto {
    Q_OBJECT

public:
    // `base` is the resource base: kv/, imagens_odonto/, icones/ and bin/; the data tree
    // dados_local/ is inside it or in the user's data folder (storage::raiz_dados).
    explicit MainApp(QString base, QObject* parent = nullptr);
    ~MainApp() override;

    const QString& base() const override { return m_base; }
    // The clinic's data, made at construction for the data folder of `base`.
    dados::Clinica& dados() override { return *m_dados; }
    // The screens that are classes of their own (tests drive them directly).
    telas::TelaConfiguracoes& configuracoes() { return *m_configuracoes; }
    telas::TelaCadastros& cadastros() { return *m_cadastros; }
    telas::TelaAgenda& agenda() { return *m_agenda; }
    // The object whose slots the layouts name (for a screen's own bindings).
    QObject* alvo_das_acoes() override { return this; }
    indice_agenda::Indice* pacientes_e_consultas_como_estao() const override { return _ag_indice; }
    QWidget* janela() const override { return m_janela; }
    QWidget* raiz() const { return m_raiz; }
    comum::Layouts* layouts() const { return m_layouts.get(); }

    // build(), puts its root in the window, shows the window and runs on_start().
    void iniciar();
    // Builds the content of the window (see the start-up sequence in main_app.cpp).
    QWidget* build();
    void on_stop();

    // The widget `widget_id` of the screen `screen_name`, or nullptr. Never throws.
    QWidget* _w(const QString& screen_name, const QString& widget_id) const override;
    template <typename T>
    T* w(const QString& screen_name, const QString& widget_id) const {
        return qobject_cast<T*>(_w(screen_name, widget_id));
    }
    // The screen named `nome` (a screen of `sm`, or the menu), built if it was not yet, or
    // nullptr.
    QWidget* tela(const QString& nome) const override;
    bool tela_construida(const QString& nome) const override;
    QString tela_atual() const;

    // ---- active patient ------------------------------------------------------------
    QString _paciente_atual() const override;
    QString paciente_do_cadastro() const override { return _cad_paciente_sel; }
    QString paciente_do_odontograma() const override { return _odo_paciente_atual; }
    QString paciente_da_agenda() const override { return _ag_paciente_sel; }
    void definir_paciente_da_agenda(const QString& pasta) override { _ag_paciente_sel = pasta; }
    QString paciente_ativo_atual() const override { return paciente_ativo; }
    void definir_paciente_do_cadastro(const QString& pasta) override { _cad_paciente_sel = pasta; }
    // The odontogram screen drawn into a PNG (the registry's export of a record without one).
    bool desenhar_odontograma(const QString& arquivo) override;

    // ---- patients as the screens name them (main_app_pacientes.cpp) ---------------------
    // The label of the patient in folder `pasta`: the record's name, with the birth date or
    // CPF when another patient has the same name ("José Silva — nasc. 01/02/1990"). Empty for
    // an empty folder name.
    QString _rotulo_paciente(const QString& pasta) override;
    // The labels of the patients of `pastas`, in their order, for the screens' lists.
    QStringList _rotulos_pacientes(const QStringList& pastas) override;

    // ---- message popups (non-blocking; a click outside closes them) ----------------
    QWidget* _alert(const QString& titulo, const QString& msg) override;
    QWidget* _popup_erro(const QString& titulo, const QString& mensagem);
    QWidget* _popup_info(const QString& titulo, const QString& mensagem);

    // ---- working environment -------------------------------------------------------
    void aplicar_menu_por_ambiente();
    void escolher_recepcao();
    void escolher_consultorio(const QString& sala);

    // ---- the registry's footer (set up on the first frame) ----------------------------
    void _apply_cadastros_footer();
    // The footer's reading of the settings file, reported as the footer reports it; used at
    // start while the registry screen waits for its first use.
    void _cad_verificar_rodape() const;

    // ---- steps of the feature groups that tests drive directly, by group --------------
    // -- patient form
    // The name to show for a patient slug: the record's `nome`, trimmed, or the title form of
    // the slug when there is none (maria_da_silva -> Maria Da Silva); empty for an empty slug.
    QString _get_display_patient_name(const QString& paciente_slug) const;

    // -- odontogram
    // The odontogram screen and its widgets (each may be null), in this order.
    struct OdoWidgets {
        QWidget* tela = nullptr;
        QWidget* mapa_area = nullptr;
        QWidget* mapa_frame = nullptr;
        QLabel* img_mapa = nullptr;
        QWidget* overlay_container = nullptr;
        QWidget* rail_top = nullptr;
        QWidget* rail_bottom = nullptr;
        QLabel* lbl_mode_title = nullptr;
        QLineEdit* odo_busca_nome = nullptr;
        QWidget* odo_busca_resultados = nullptr;
        QLabel* odo_paciente_atual = nullptr;
    };
    // One marker of the chart: the marker, its point on the picture, its code and its label.
    struct OdoHotspot {
        QPointer<widgets::HotspotButton> marcador;
        double nx = 0;
        double ny = 0;
        QString codigo;
        QPointer<QLabel> rotulo;
    };
    void _on_window_resize();
    void _on_json_escolhido(const QString& chosen);

    // -- agenda (its screen is telas::TelaAgenda)
    // Every patient's appointments, brought up to date with the records.
    indice_agenda::Indice& _ag_indice_atualizado(bool* mudou = nullptr) override;

    // -- this computer's data folder and the clinic's backups
    // Stores `pasta` as this computer's data folder (empty: the default one) and restarts the
    // program on it; a folder that cannot be used gets a message and the old choice stays.
    void usar_pasta_dados(const QString& pasta);
    // Stores the backup folder of this computer (empty: none).
    void usar_pasta_copias(const QString& pasta);
    // Writes a backup of the data folder into the backup folder now.
    void fazer_copia_seguranca();
    // Unpacks the archive beside the data folder and, once confirmed, switches to it.
    void restaurar_copia(const QString& arquivo_zip);
    // The question after a restore: switch to the unpacked copy `destino`, or remove it.
    void _perguntar_restauracao(const copia::CopiaRestaurada& restaurada, const QString& dados, const QString& destino);
    // The first start of a day with a backup folder set makes one copy, in the background.
    void _copia_automatica();
    // Restarts the program (on a new data folder); tests replace it.
    std::function<void()> _reiniciar_programa;
    // Asks a yes/no question; tests replace it.
    std::function<bool(const QString& titulo, const QString& pergunta)> _confirmar;

    // -- reports
    // The treatment history of a patient as a PDF; its path, or empty on failure (reported).
    // `sem_logo`, when given, is set when the stored logo could not be decoded and the PDF
    // went without it.
    QString gerar_ficha_pdf(const QString& paciente_slug = {}, const QString& json_especifico = {},
                            bool* sem_logo = nullptr);
    void _acao_imprimir_ficha(const QString& paciente_slug = {});
    void _acao_enviar_email_ficha(const QString& paciente_slug = {});
    void _acao_enviar_whatsapp_ficha(const QString& paciente_slug = {});
    // Opens a file with the system's viewer; nothing when it does not exist; a failure is
    // logged ("[POPUP] Falha ao abrir arquivo: ...") and not raised, and the user is told
    // where the file is.
    void abrir_arquivo_sistema(const QString& path);
    // Shows `aviso` (when not empty) and runs `seguir` once it is closed; else runs it now.
    void _avisar_e_seguir(const QString& titulo, const QString& aviso, const std::function<void()>& seguir) override;

    // -- the system's opener (files and folders)
    // Command that stands in for the system's opener (tests: a script that notes its
    // argument); empty means the system's own.
    QString _abridor;
    // Starts the system's opener on `caminho` and returns at once (true when it started): the
    // window never waits for the opener nor for the application it starts. `ao_falhar` runs on
    // this thread with the failure's text: at once when the opener cannot be started
    // (`iniciou` false), or once it has ended without opening the path (`iniciou` true).
    bool _abrir_com_sistema(const QString& caminho,
                            std::function<void(const QString& erro, bool iniciou)> ao_falhar) override;
    // Tells that the file `arquivo` was written but could not be opened, and where it is;
    // with `oferecer_pasta`, an "Abrir pasta" button opens its folder.
    void _avisar_arquivo_nao_aberto(const QString& titulo, const QString& arquivo, bool oferecer_pasta) override;

Q_SIGNALS:
    // An opener started by `_abrir_com_sistema` has ended (`ok`: it opened `caminho`).
    void abridor_terminou(const QString& caminho, bool ok);

public Q_SLOTS:
    // Operations bound by the layouts, by screen group. Each group keeps to its section.
    // -- shell and environments
    void mudar_tela(const QString& id_tela) override;
    QString caminho_recurso(const QString& caminho) const;
    void trocar_ambiente();
    // "Ajuda" in the side menu: opens the user manual (manual/index.html of the program's
    // folder) with the system's opener; a missing manual or a failed opener is told.
    void abrir_ajuda();

    // -- patient form (ficha_)
    void ficha_salvar();
    void limpar_form_ficha();
    // "Abrir ficha" of the registry (`origem` "cadastros"), the agenda ("agenda") and the
    // chart ("odonto"): the form shows that screen's patient as stored, and its save goes
    // into that patient's record.
    void abrir_ficha_paciente(const QString& origem = {});

    // -- odontogram (odonto_)
    void escolher_dente(const QString& codigo);
    void excluir_marcacao_selecionada();
    void limpar_marcacoes_odontograma();
    void set_mapa(const QString& modo);
    void toggle_hotspots(bool ativo);
    void odonto_buscar_paciente(const QString& termo = QString());
    void odonto_selecionar_paciente(const QString& nome_slug);
    void odonto_abrir_pasta_paciente_atual();
    void salvar_odontograma_atual();
    void carregar_odontograma(const QString& path = QString());

    // -- agenda (ag_)
    void ag_mudar_mes(int delta);
    void ag_limit_len(QWidget* widget, int n);
    void ag_on_time_focus(QWidget* widget, bool focus);
    // "HH:MM" read from a typed time, or a null text.
    QString _parse_hora_flex(const QString& s);
    void ag_buscar_paciente(const QString& termo);
    void _ag_select_paciente(const QString& slug);
    void ag_limpar_selecao();
    void ag_mostrar_agenda();
    void ag_salvar_agendamento(const QString& data_str, const QString& hora_str, const QString& obs);
    // The appointment chosen in the day list (ag_lista_dia): moved to another day or time, or
    // cancelled after a question; each under the record's lock.
    void ag_remarcar_selecionado();
    void ag_cancelar_selecionado();
    // The chosen appointment: "Confirmar por WhatsApp" opens the wa.me link with the
    // confirmation message (or says why the patient's number cannot be used); the other marks
    // it confirmed, or takes the mark away, in the record under its lock.
    void ag_confirmar_whatsapp();
    void ag_alternar_confirmado();

    // -- the month's birthdays (aniv_)
    // Fills the list with the current month's birthdays (the screen does it when shown).
    void aniv_atualizar();
    // "Enviar parabéns" of row `linha`: opens the wa.me link with the birthday message.
    void aniv_enviar_parabens(int linha);

    // -- registry (cad_)
    void cad_buscar();
    void cad_atualizar_lista();
    void cad_limpar();
    void cad_abrir_pasta();
    void cad_selecionar_paciente(const QString& nome_slug);

    // -- clinic settings (config_)
    void config_carregar_form();
    void config_salvar_form();

    // -- reports (history PDF popup)
    void abrir_popup_ficha(const QString& paciente_slug = {});

    // -- medical history (anamnese)
    // "Anamnese" on the patient form (`origem` "ficha": the patient whose name is typed) and
    // on the chart (the chart's patient): the dialog of the patient's medical history.
    void abrir_anamnese(const QString& origem = {});

    // -- budget and calculator bridge
    void set_modo_orcamento(bool ativo);
    void abrir_app_orcamento();
    void fechar_orcamento();
    void _encerrar_exe_definitivo();
    void salvar_orcamento();
    void adicionar_proc(const QString& nome, const QVariant& valor);
    void remover_proc(int idx);
    void adicionar_procedimento(const QVariant& valor);
    void adicionar_por_nome(const QString& descricao, const QVariant& valor);
    void remover_procedimento(int index);
    // -- documents for patients (budget, prescription, certificate) and the day's list
    // The cart as a PDF budget for the active patient, saved in the patient's "documentos".
    void gerar_orcamento_pdf();
    // The prescription or certificate form for the patient of `origem`: "ficha" (the patient
    // form's patient; an empty form stands for the current patient) or "odonto" (the chart's).
    void abrir_receituario(const QString& origem = {});
    void abrir_atestado(const QString& origem = {});
    // The agenda's chosen day as a PDF list for the front desk.
    void ag_imprimir_dia();

    // The budget screen's own operations, for its layout's controls.
    void imprimir_orcamento();
    void sincronizar_lista_resultado();

public:
    // ---- state (see each feature for its meaning) -----------------------------------
    QString title;
    QStackedWidget* sm = nullptr;
    comum::Theme theme;

    // Active-patient slots; an empty text means none.
    QString paciente_ativo;
    QString _odo_paciente_atual;
    QString _cad_paciente_sel;
    QString _ag_paciente_sel;

    // ---- patient form state ----------------------------------------------------------

    // ---- odontogram state ------------------------------------------------------------
    QString mapa_modo = QStringLiteral("adulto");
    bool show_hotspots = true;
    // The annotations on the chart (a JSON array of annotation objects, as saved).
    core::Json marcacoes = core::Json::array();
    std::optional<int> marcacao_selecionada;
    bool snapshot_hide_points = false;
    QList<OdoHotspot> _odo_hotspots;

    // The patient whose name and annotations the chart shows, and whether the chart was left
    // without a patient on purpose (an empty or failed search): it then takes no other
    // screen's patient when it comes into view.
    QString _odo_paciente_mostrado;
    bool _odo_selecao_limpa = false;


    // ---- registry state ----------------------------------------------------------------

    // ---- clinic settings and reports state ----------------------------------------------
    // The history popup while it is open.
    QPointer<QWidget> _ficha_popup;

    // ---- budget state ------------------------------------------------------------------
    // The one bridge to the calculator, for the program's whole life.
    ExeBridge exe_bridge{[this] { return _caminho_exe_orcamento(); }};
    // The budget mode: what was asked, not whether a calculator runs.
    bool _orcamento_ativo = false;
    // The in-app budget cart and its table value (never saved).
    Q_PROPERTY(double total MEMBER total)
    Q_PROPERTY(QVariantList procedimentos READ _procedimentos_variant)
    // The cart itself (`procedimentos`, `total`) is the comum::Carrinho this class derives from.

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    // ---- internal steps of the screens, by feature ------------------------------------
    // -- shell
    // Loads kv/<nome>.ui; prints the warning line when missing.
    QWidget* load_kv(const QString& nome, QWidget* parent = nullptr);
    // Adds a new screen of `classe` under `nome` to the screen manager.
    QWidget* adicionar_tela(const QString& classe, const QString& nome);
    // The screen named `nome` as it is (perhaps not built yet), or nullptr.
    QWidget* buscar_tela(const QString& nome) const;
    // Builds a screen whose layout was left for its first use and binds its controls.
    void construir_tela(QWidget* t) const;
    // Runs a screen's one-time set-up once the screen is built: at once when it is (or when
    // there is no such screen, which the set-up itself handles), else right after its layout
    // is built on first use. Screens the user never opens then cost no memory.
    // True when the set-up ran now, false when it waits.
    bool ao_construir(const QString& nome, std::function<void()> preparo);
    void on_start();
    // Runs `f` once on the UI thread after `segundos`; 0 means the next frame.
    void agendar(double segundos, std::function<void()> f) override;
    void _entrar_recepcao();
    void _entrar_consultorio(const QString& sala);
    // -- odontogram
    void _setup_odontograma();
    // When the chart comes into view: shows its patient (or, with none, the registry's).
    void _odo_ao_mostrar();
    // The chart without a patient: "Paciente atual: —", no annotations, and a save refused.
    void _odo_sem_paciente();
    // The list of patients a chart search found, to choose one.
    void _odo_escolher_entre(const QStringList& pastas);
    // True when the chart's starting picture can be read (checked without decoding it).
    bool _odo_imagem_inicial_legivel() const;
    OdoWidgets _get_odo_widgets() const;
    void _create_hotspots();
    void _build_number_rails();
    void _reposition_all();
    void _bind_hover_updates();
    void _update_mode_title();
    void _refresh_lista_marcacoes();
    QString _odonto_base_dir() const;
    // Loads the picture named by `source` (relative to the base) into img_mapa and re-fits.
    void _odo_carregar_imagem(const QString& source);
    // Marks every marker under the global point `global` as hovered, the others not.
    void _odo_atualizar_hover(const QPoint& global);
    // Draws the markers and rail buttons of the teeth that have annotations on the chart as
    // treated, with their count on hover and for screen readers.
    void _odo_marcar_dentes_anotados();
    // The chooser popup of saved charts; calls `callback` with the chosen path or an empty text.
    QWidget* _abrir_filechooser_json(std::function<void(const QString&)> callback);
    // -- medical history: the alert line under the patient's name
    // Shows on screen `tela_nome` (chart, agenda, registry) the alerts of patient `slug`;
    // hides the line when `slug` is empty.
    void _anamnese_mostrar(const QString& tela_nome, const QString& slug) override;
    // Reads again the alerts shown on the screens already built (only those of `slug`, when
    // given).
    void _anamnese_atualizar_alertas(const QString& slug = {});
    void _anamnese_preencher_faixa(widgets::BannerAlertas* faixa, const QString& slug) const;
    // The patient of the form's typed name (its folder), or empty.
    QString _anamnese_paciente_da_ficha() const;
    // -- clinic settings: the screen's class, then the backup part of the screen
    void _wire_config_page();
    // -- documents
    // The patient a document is for (see abrir_receituario), or empty after telling the user.
    QString _doc_paciente(const QString& origem, const QString& titulo);
    // The budget screen's line "Paciente: …": the patient its PDF is for (paciente_ativo), set
    // again each time the screen comes into view; `_orc_ligar_paciente` hooks it to the screen.
    void _orc_ligar_paciente();
    void _orc_mostrar_paciente();
    // Opens a document just made, after the message of what it went without (when any).
    void _doc_entregar(const QString& titulo, const QString& pdf, const QString& aviso);
    // -- budget and calculator bridge
    // The docked rectangle right of the side menu, over the rest of the window (no minimums),
    // in the screen's physical pixels, as the window system places the calculator.
    QRect _calcular_ancora_exe();
    // Path of the calculator's program file under the resource base.
    QString _caminho_exe_orcamento() const;
    void _atualizar_posicao_exe();
    // The side menu's calculator panel shows while a calculator is really running (its
    // window found, its process alive), and hides again once it is not.
    void _atualizar_painel_orcamento();
    // The budget screen's switch set to the mode, without switching it.
    void _mostrar_modo_orcamento();
    // The cart as a list of {descricao, valor} maps, for the budget screen.
    QVariantList _procedimentos_variant() const;
    void atualizar_resultado();
    void atualizar_badge();

private Q_SLOTS:
    // Connected in code, not called by the layouts.
    void ag_click_dia(int dia);

private:
    // ---- widgets and bookkeeping of the screens ------------------------------------
    // The annotation list's model (over `marcacoes` and `marcacao_selecionada`), made with the list.
    ModeloMarcacoes* _modelo_marcacoes = nullptr;
    bool _sincronizando_lista = false;
    bool _hover_binding_set = false;
    bool _odo_resize_binding_set = false;
    QTimer* _vigia_calculadora = nullptr;
    // The backup (automatic, or the one asked for) while it runs, and the flag that stops the
    // one asked for (raised when the program closes).
    QPointer<QThread> _thread_copia;
    void _copia_comecar(QThread* t, QWidget* progresso);
    std::shared_ptr<std::atomic<bool>> _copia_parar;
    void _atualizar_info_copias();
    // The patients and appointments as of the last _ag_indice_atualizado (owned by the clinic's
    // data; null before the first).
    indice_agenda::Indice* _ag_indice = nullptr;
    // How many patients share each name, as of the index's last look (`atualizar`: bring the
    // index up to date first).
    const QHash<QString, int>& _contagem_nomes(bool atualizar = true);
    QHash<QString, int> _contagem_nomes_cache;
    bool _contagem_nomes_pronta = false;

    void marcar_menu_atual();

    // What the openers' threads report to: this object while it lives (cleared when it is
    // destroyed, under the lock, so a late report is dropped instead of reaching a dead object).
    struct DestinoAbridor;
    std::shared_ptr<DestinoAbridor> _destino_abridor;
    void _soltar_abridores();

    QString m_base;
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_raiz;
    std::unique_ptr<comum::Layouts> m_layouts;
    // The clinic's data, and the screens that are classes of their own.
    std::unique_ptr<dados::Clinica> m_dados;
    std::unique_ptr<telas::TelaAniversarios> m_aniversarios;
    std::unique_ptr<telas::TelaConfiguracoes> m_configuracoes;
    std::unique_ptr<telas::TelaAmbiente> m_ambiente;
    std::unique_ptr<telas::TelaCadastros> m_cadastros;
    std::unique_ptr<telas::TelaFicha> m_ficha;
    std::unique_ptr<telas::TelaAgenda> m_agenda;
    // Set-ups waiting for their screen's first build (screens live as long as the program).
    mutable QHash<const QWidget*, std::vector<std::function<void()>>> m_preparos;
};
