// Start-up, window, screen registry and navigation of the clinic program.

#include "clinica_desktop/main_app.h"

#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/telas.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"
#include "clinica_desktop/telas/ambiente/tela_ambiente.h"
#include "clinica_desktop/telas/aniversarios/tela_aniversarios.h"
#include "clinica_desktop/telas/cadastros/tela_cadastros.h"
#include "clinica_desktop/telas/configuracoes/tela_configuracoes.h"
#include "clinica_desktop/telas/ficha/tela_ficha.h"
#include "clinica_desktop/widgets/hotspot_button.h"
#include "clinica_desktop/widgets/lista_marcacoes.h"
#include "clinica_desktop/widgets/banner_alertas.h"
#include "clinica_desktop/widgets/rotulo_nome.h"
#include "comum/botoes.h"
#include "comum/ligador.h"
#include "comum/log.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {

const QString kTituloOrcamento = QStringLiteral("Quelvara Desktop — Orçamento");

// Page layouts in the order build loads them; the main layout comes last.
const QStringList kLayouts = {
    QStringLiteral("fichapage"),     QStringLiteral("odontogramapage"), QStringLiteral("agendapage"),
    QStringLiteral("cadastrospage"), QStringLiteral("ambiente_select"), QStringLiteral("saas_menupage"),
    QStringLiteral("configpage"),    QStringLiteral("orc_app"),         QStringLiteral("orcamentopage"),
    QStringLiteral("aniversariospage"),
};

// Screens that build adds when the main layout lacks them, in this order.
const QList<QPair<QString, QString>> kTelasGarantidas = {
    {QStringLiteral("fichapage"), QStringLiteral("FichaPage")},
    {QStringLiteral("odontogramapage"), QStringLiteral("OdontogramaPage")},
    {QStringLiteral("agendapage"), QStringLiteral("AgendaPage")},
    {QStringLiteral("cadastrospage"), QStringLiteral("CadastrosPage")},
    {QStringLiteral("ambiente_select"), QStringLiteral("AmbienteSelectPage")},
    {QStringLiteral("configpage"), QStringLiteral("ConfigPage")},
    {QStringLiteral("orcamentopage"), QStringLiteral("OrcamentoPage")},
    {QStringLiteral("aniversariospage"), QStringLiteral("AniversariosPage")},
};

// Custom widgets the layouts may use besides the screens.
QWidget* criar_widget(const QString& classe, QWidget* parent) {
    if (classe == QLatin1String("ImageButton")) return new comum::ImageButton(parent);
    if (classe == QLatin1String("LabelButton")) return new comum::LabelButton(parent);
    if (classe == QLatin1String("HotspotButton")) return new widgets::HotspotButton(parent);
    if (classe == QLatin1String("ListaMarcacoes")) return new widgets::ListaMarcacoes(parent);
    if (classe == QLatin1String("RotuloNome")) return new widgets::RotuloNome(parent);
    if (classe == QLatin1String("BannerAlertas")) return new widgets::BannerAlertas(parent);
    return nullptr;
}

}  // namespace

MainApp::MainApp(QString base, QObject* parent)
    : QObject(parent), title(kTituloOrcamento), m_base(QDir(base).absolutePath()) {
    // The window exists before build: title and position come first.
    m_janela = new QWidget;
    m_janela->setAttribute(Qt::WA_DeleteOnClose, false);
    m_janela->setWindowTitle(title);
    m_janela->move(100, 100);
    m_janela->installEventFilter(this);
    // Screens find the application through their window (the budget screen reads its cart).
    m_janela->setProperty("app", QVariant::fromValue<QObject*>(this));
    m_layouts = std::make_unique<comum::Layouts>(storage::resource_path(m_base, {QStringLiteral("kv")}),
                                                 telas::fabricas(), criar_widget);
    m_dados = dados::abrir_pasta(m_base);
    m_aniversarios = std::make_unique<telas::TelaAniversarios>(*this);
    m_configuracoes = std::make_unique<telas::TelaConfiguracoes>(*this);
    m_ambiente = std::make_unique<telas::TelaAmbiente>(*this);
    m_cadastros = std::make_unique<telas::TelaCadastros>(*this);
    m_ficha = std::make_unique<telas::TelaFicha>(*this);
    m_agenda = std::make_unique<telas::TelaAgenda>(*this);
    // A patient saved on the form: the chart takes the patient, and the screens that name the
    // patient show the saved name at once.
    connect(m_ficha.get(), &telas::TelaFicha::paciente_salvo, this, [this](const QString& pasta) {
        _odo_paciente_atual = pasta;
        if (_ag_paciente_sel == pasta) m_agenda->mostrar_selecao();
        // The registry's list shows the new folder; its failures do not undo a save that
        // already happened.
        try {
            cad_atualizar_lista();
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] Lista de cadastros não atualizada: ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
    });
    connect(m_ambiente.get(), &telas::TelaAmbiente::recepcao_escolhida, this, [this] { escolher_recepcao(); });
    connect(m_ambiente.get(), &telas::TelaAmbiente::consultorio_escolhido, this,
            [this](const QString& sala) { escolher_consultorio(sala); });
    connect(m_ambiente.get(), &telas::TelaAmbiente::pasta_dados_escolhida, this,
            [this](const QString& pasta) { usar_pasta_dados(pasta); });
    // A save that waits for another computer's lock shows a busy cursor, and the window keeps
    // painting meanwhile (user input waits until the save is done).
    core::definir_ao_esperar([](core::EtapaEspera etapa) {
        if (!qApp || QThread::currentThread() != qApp->thread()) return;
        switch (etapa) {
        case core::EtapaEspera::Inicio:
            QApplication::setOverrideCursor(Qt::WaitCursor);
            break;
        case core::EtapaEspera::Durante:
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            break;
        case core::EtapaEspera::Fim:
            QApplication::restoreOverrideCursor();
            break;
        }
    });
    // The calculator stays above this window: its native handle, where the bridge drives
    // windows of the same system (X11, Windows).
    exe_bridge.janela_dona = [this]() -> plataforma::JanelaId {
        const QString sistema = QGuiApplication::platformName();
        if (!m_janela || (sistema != QLatin1String("xcb") && sistema != QLatin1String("windows"))) return 0;
        return static_cast<plataforma::JanelaId>(m_janela->winId());
    };
}

MainApp::~MainApp() {
    core::definir_ao_esperar({});
    // An automatic backup still running finishes first: it reads the data folder. The wait has
    // a bound, so a backup that never ends (a network folder gone, a thread that died) does not
    // keep the program running without its window; an archive left unfinished keeps its
    // temporary name, never a finished copy's.
    constexpr int kEsperaCopiaS = 30;
    // A backup the user asked for is stopped instead (it leaves nothing behind).
    if (_copia_parar) *_copia_parar = true;
    if (_thread_copia && !_thread_copia->wait(QDeadlineTimer(kEsperaCopiaS * 1000)))
        comum::log_linha(QStringLiteral("[COPIA] A cópia automática não terminou em %1 s; o programa fecha sem ela")
                             .arg(kEsperaCopiaS));
    // So does a logo import: it writes the logo file (a small picture, a moment's work).
    m_configuracoes->esperar();
    _soltar_abridores();
    delete m_janela.data();
}

void MainApp::iniciar() {
    QWidget* raiz = build();
    auto* caixa = new QVBoxLayout(m_janela);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(raiz);
    m_janela->show();
    on_start();
}

QWidget* MainApp::load_kv(const QString& nome, QWidget* parent) {
    if (!m_layouts->existe(nome)) {
        comum::log_linha(QStringLiteral("[KV] Aviso: %1 não encontrado em kv/").arg(comum::Layouts::arquivo_de(nome)));
        return nullptr;
    }
    return m_layouts->load_kv(nome, parent);
}

QWidget* MainApp::build() {
    theme = comum::criar_theme(m_janela);
    // The program's stylesheet (it needs the theme's metrics) goes on the window before any
    // widget exists: each widget then takes it once, as it is made, instead of the whole tree
    // being restyled when it is put into the window.
    QFile qss(storage::resource_path(m_base, {QStringLiteral("tema.qss")}));
    if (qss.open(QIODevice::ReadOnly))
        m_janela->setStyleSheet(comum::aplicar_theme_qss(QString::fromUtf8(qss.readAll()), theme)
                                    .replace(QStringLiteral("@BASE@"), m_base));
    _odo_paciente_atual.clear();
    // Never larger than the screen can show (1600x900 at 150 % leaves about 1066x570): the
    // window's bottom buttons must stay reachable.
    {
        const QScreen* tela = m_janela->screen();
        const QRect area = tela ? tela->availableGeometry() : QRect();
        const ancora::Tela t{{}, {area.x(), area.y(), area.width(), area.height()}, 1.0};
        // The frame is not known before the window is shown: a title bar's height and borders.
        const plataforma::Retangulo moldura{0, 0, 16, 40};
        const plataforma::Retangulo minimo = ancora::tamanho_minimo({0, 0, 960, 620}, moldura, t);
        const plataforma::Retangulo inicial = ancora::tamanho_minimo({0, 0, 1180, 760}, moldura, t);
        m_janela->setMinimumSize(minimo.largura, minimo.altura);
        m_janela->resize(inicial.largura, inicial.altura);
        // And where it opens, it is whole on the screen.
        if (area.isValid()) {
            const QPoint canto = m_janela->pos();
            const int x = std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() + 1 - inicial.largura - moldura.largura));
            const int y = std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() + 1 - inicial.altura - moldura.altura));
            if (QPoint(x, y) != canto) m_janela->move(x, y);
        }
    }

    // A screen's layout is built when the screen is first looked up or opened: the screens
    // the user does not open at start (the patient form, the budget) cost nothing then (the
    // first paint comes at less than half the time).
    m_layouts->adiar_telas(true);
    for (const QString& nome : kLayouts) load_kv(nome);

    QWidget* raiz = load_kv(QStringLiteral("main_saas"), m_janela);
    if (!raiz) {
        raiz = new QWidget(m_janela);
        auto* caixa = new QVBoxLayout(raiz);
        caixa->setContentsMargins(20, 20, 20, 20);
        auto* erro = new QLabel(QStringLiteral("Erro ao carregar kv/main_saas"), raiz);
        erro->setObjectName(QStringLiteral("lbl_erro_main"));
        caixa->addWidget(erro);
        m_raiz = raiz;
        return raiz;
    }
    m_raiz = raiz;
    sm = raiz->findChild<QStackedWidget*>(QStringLiteral("screen_manager"));
    // The window's resize event re-docks the calculator (installed in the constructor).

    if (sm) {
        for (const auto& [nome, classe] : kTelasGarantidas) {
            if (!tela(nome)) adicionar_tela(classe, nome);
        }
    }
    comum::ligar_acoes(raiz, this);
    if (sm) {
        connect(sm, &QStackedWidget::currentChanged, this, [this](int i) {
            // Whatever brings a screen to the front has built it already; this only covers
            // a screen brought there some other way.
            construir_tela(sm->widget(i));
            marcar_menu_atual();
            // The registry's footer shows the settings as they are now (saved here since,
            // or on another computer of the clinic).
            const QString nome = sm->widget(i) ? sm->widget(i)->objectName() : QString();
            if (nome == QLatin1String("cadastrospage")) {
                m_cadastros->rodape_se_construido();
                m_cadastros->ao_mostrar();
            }
            // The chart shows whom it would save into before anything is annotated.
            if (nome == QLatin1String("odontogramapage")) _odo_ao_mostrar();
        });
    }

    agendar(0, [this] { aplicar_menu_por_ambiente(); });

    // A configuration folder that cannot be created makes every preference fail: the
    // program then starts on the selection screen.
    core::Json ambiente, sala;
    bool lembrar = false;
    try {
        std::tie(ambiente, sala) = app_prefs::get_ambiente(m_base);
        lembrar = app_prefs::get_remember_last(m_base);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
    }
    if (lembrar && ambiente == "recepcao") {
        _entrar_recepcao();
    } else if (lembrar && ambiente == "consultorio") {
        const QString nome_sala = sala.is_string() && !sala.get<std::string>().empty()
                                      ? core::qs(sala.get<std::string>())
                                      : QStringLiteral("sala 1");
        _entrar_consultorio(nome_sala);
    } else {
        if (QWidget* t = tela(QStringLiteral("ambiente_select")); t && sm) sm->setCurrentWidget(t);
        agendar(0, [this] { m_ambiente->preparar(); });
    }

    // A screen not built yet (the user has not opened it) gets its set-up on its first use:
    // the chart's picture alone is some MB decoded, and each screen built here delays the
    // first frame. What the set-ups report at start is still reported at start: an unreadable
    // chart picture (that set-up then runs at once) and an unreadable settings file.
    agendar(0, [this] {
        if (_odo_imagem_inicial_legivel())
            ao_construir(QStringLiteral("odontogramapage"), [this] { _setup_odontograma(); });
        else
            _setup_odontograma();
    });
    agendar(0, [this] {
        if (!ao_construir(QStringLiteral("configpage"), [this] { _wire_config_page(); })) m_configuracoes->verificar_arquivo();
    });
    agendar(0, [this] {
        if (!ao_construir(QStringLiteral("cadastrospage"), [this] { _apply_cadastros_footer(); }))
            _cad_verificar_rodape();
    });
    agendar(0, [this] { ao_construir(QStringLiteral("agendapage"), [this] { m_agenda->preparar(); }); });
    agendar(0, [this] { ao_construir(QStringLiteral("aniversariospage"), [this] { m_aniversarios->preparar(); }); });
    agendar(0, [this] { ao_construir(QStringLiteral("orcamentopage"), [this] { _orc_ligar_paciente(); }); });
    // A data folder chosen on this computer that cannot be reached (a share not mounted): the
    // user must know before typing anything, since nothing can be saved.
    agendar(0.5, [this] {
        const storage::RaizDados raiz = storage::raiz_dados(m_base);
        // A folder this computer wrote into before that lost its marker (a share not mounted
        // over an empty local folder, a wrong folder): refused for writing, said at once.
        if (const auto problema = storage::problema_marca_pasta(m_base)) {
            comum::log_linha(QStringLiteral("[DADOS] Pasta de dados sem a marca %1: %2")
                                 .arg(storage::nome_marca_pasta(), QDir::toNativeSeparators(raiz.caminho)));
            _alert(QStringLiteral("Pasta de dados"), *problema);
            return;
        }
        if (raiz.modo != storage::ModoDados::PastaEscolhida || QFileInfo(raiz.caminho).isDir()) return;
        comum::log_linha(QStringLiteral("[DADOS] Pasta de dados inacessível: %1").arg(QDir::toNativeSeparators(raiz.caminho)));
        _alert(QStringLiteral("Pasta de dados"),
               QStringLiteral("A pasta de dados deste computador não está acessível:\n%1\n\nVerifique a rede. Nada "
                              "será gravado até ela voltar; em \"Trocar ambiente\" é possível escolher outra pasta.")
                   .arg(QDir::toNativeSeparators(raiz.caminho)));
    });
    agendar(2.0, [this] { _copia_automatica(); });
    return raiz;
}

void MainApp::on_start() {
    m_janela->setWindowTitle(title);
    agendar(0.3, [this] {
        QWidget* frente = QApplication::activeWindow();
        if (!frente) frente = m_janela;
        if (!frente) return;
        frente->showMaximized();
        comum::log_linha(QStringLiteral("[WIN32] Janela do App maximizada com sucesso"));
    });
}

void MainApp::agendar(double segundos, std::function<void()> f) {
    QTimer::singleShot(static_cast<int>(segundos * 1000.0), this, std::move(f));
}

QWidget* MainApp::tela(const QString& nome) const {
    QWidget* achada = buscar_tela(nome);
    // Whoever looks for a screen gets it built.
    construir_tela(achada);
    return achada;
}

QWidget* MainApp::buscar_tela(const QString& nome) const {
    if (nome.isEmpty()) return nullptr;
    if (sm) {
        for (int i = 0; i < sm->count(); ++i) {
            if (sm->widget(i)->objectName() == nome) return sm->widget(i);
        }
    }
    // The menu screen lives in the side menu, outside the screen manager.
    if (m_raiz) {
        const auto telas = m_raiz->findChildren<telas::Tela*>(nome);
        if (!telas.isEmpty()) return telas.first();
    }
    return nullptr;
}

void MainApp::construir_tela(QWidget* t) const {
    if (!t || !m_layouts->preencher_tela(t)) return;
    comum::ligar_acoes(t, const_cast<MainApp*>(this));
    // Taken out first: a set-up looking its own screen up must not run itself again.
    for (const auto& preparo : m_preparos.take(t)) preparo();
}

bool MainApp::ao_construir(const QString& nome, std::function<void()> preparo) {
    const QWidget* t = buscar_tela(nome);
    if (t && m_layouts->pendente(t)) {
        m_preparos[t].push_back(std::move(preparo));
        return false;
    }
    preparo();
    return true;
}

QWidget* MainApp::adicionar_tela(const QString& classe, const QString& nome) {
    if (!sm) return nullptr;
    QWidget* t = m_layouts->criar_tela(classe, nome);
    if (!t) return nullptr;
    sm->addWidget(t);
    comum::ligar_acoes(t, this);
    return t;
}

QString MainApp::tela_atual() const {
    if (!sm || !sm->currentWidget()) return {};
    return sm->currentWidget()->objectName();
}

QWidget* MainApp::_w(const QString& screen_name, const QString& widget_id) const {
    if (!sm || widget_id.isEmpty()) return nullptr;
    QWidget* t = tela(screen_name);
    if (!t) return nullptr;
    return t->findChild<QWidget*>(widget_id);
}

void MainApp::mudar_tela(const QString& id_tela) {
    if (!sm) return;
    // Built before it is shown, so it takes its focus when it appears.
    construir_tela(buscar_tela(id_tela));
    for (int i = 0; i < sm->count(); ++i) {
        if (sm->widget(i)->objectName() == id_tela) {
            sm->setCurrentIndex(i);
            // The alerts under the patient's name are read again: the record may have changed
            // meanwhile (on another screen, on another computer).
            _anamnese_atualizar_alertas();
            return;
        }
    }
    comum::log_linha(QStringLiteral("[NAV] Tela '%1' não encontrada").arg(id_tela));
}

QString MainApp::caminho_recurso(const QString& caminho) const {
    return storage::resource_path(m_base, {caminho});
}

void MainApp::abrir_ajuda() {
    const QString indice = caminho_recurso(QStringLiteral("manual/index.html"));
    const QString nativo = QDir::toNativeSeparators(indice);
    if (!QFileInfo(indice).isFile()) {
        comum::log_linha(QStringLiteral("[AJUDA] Manual não encontrado: %1").arg(nativo));
        _popup_erro(QStringLiteral("Ajuda"), QStringLiteral("O manual do usuário não foi encontrado nesta instalação."));
        return;
    }
    const bool iniciado = _abrir_com_sistema(indice, [this](const QString& erro, bool) {
        comum::log_linha(QStringLiteral("[AJUDA] Falha ao abrir o manual: %1").arg(erro));
        _popup_erro(QStringLiteral("Ajuda"),
                    QStringLiteral("Não foi possível abrir o manual do usuário (manual/index.html, na pasta do programa)."));
    });
    if (iniciado) comum::log_linha(QStringLiteral("[AJUDA] Manual aberto: %1").arg(nativo));
}

QString MainApp::_paciente_atual() const {
    for (const QString* s : {&_odo_paciente_atual, &_cad_paciente_sel, &paciente_ativo}) {
        if (!s->isEmpty()) return *s;
    }
    return QStringLiteral("sem_nome");
}

// The menu button that leads to the current screen is marked, so the stylesheet can
// highlight where the user is.
void MainApp::marcar_menu_atual() {
    QWidget* menu = tela(QStringLiteral("menupage"));
    if (!menu) return;
    const QString atual = tela_atual();
    for (QWidget* b : menu->findChildren<QWidget*>()) {
        if (b->property("acao").toString() != QLatin1String("mudar_tela")) continue;
        const bool eh_atual = b->property("acao_args").toString() == atual;
        if (b->property("atual").toBool() == eh_atual) continue;
        // Polishing applies the stylesheet's sizes again: keep the height the menu gave it.
        const int min_h = b->minimumHeight();
        const int max_h = b->maximumHeight();
        b->setProperty("atual", eh_atual);
        b->style()->unpolish(b);
        b->style()->polish(b);
        b->setMinimumHeight(min_h);
        b->setMaximumHeight(max_h);
    }
}

bool MainApp::eventFilter(QObject* obj, QEvent* ev) {
    // The docked calculator follows the window's size, place and state (maximised, back to
    // normal). Once the events stop: the system reports the new size and the new place
    // separately (on Windows the size first, while the window is still where it was), and a
    // drag sends a stream of moves that only need the last one.
    if (obj == m_janela && (ev->type() == QEvent::Resize || ev->type() == QEvent::Move ||
                            ev->type() == QEvent::WindowStateChange)) {
        auto* seguir = findChild<QTimer*>(QStringLiteral("seguir_janela_exe"), Qt::FindDirectChildrenOnly);
        if (!seguir) {
            seguir = new QTimer(this);
            seguir->setObjectName(QStringLiteral("seguir_janela_exe"));
            seguir->setSingleShot(true);
            seguir->setInterval(0);
            connect(seguir, &QTimer::timeout, this, &MainApp::_atualizar_posicao_exe);
        }
        seguir->start();
    }
    return QObject::eventFilter(obj, ev);
}

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
// ---- the screens that are classes of their own ----------------------------------------------

void MainApp::aniv_atualizar() { m_aniversarios->atualizar(); }
void MainApp::aniv_enviar_parabens(int linha) { m_aniversarios->enviar_parabens(linha); }

#include "moc_main_app.cpp"
