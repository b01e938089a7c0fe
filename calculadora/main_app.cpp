#include "calculadora/main_app.h"

#include "calculadora/linha_lista.h"
#include "calculadora/lista_linhas.h"
#include "calculadora/telas.h"
#include "comum/botoes.h"
#include "comum/inicio.h"
#include "comum/ligador.h"
#include "comum/log.h"
#include "comum/marca_janela.h"
#include "comum/moeda.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#ifdef QUELVARA_XCB
#include <xcb/xcb.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace calculadora {

const QString MainApp::title = QStringLiteral("Quelvara Desktop — Orçamento");

namespace {

// Holds the X server for this program alone while it lives (no other program's request is
// carried out meanwhile) and sends the release, with everything asked before it, when it
// ends. Requests go on Qt's own connection, so a move made by a widget meanwhile is carried
// out inside the hold. Elsewhere (Windows, where a placement from another program waits for
// this thread's messages anyway; the offscreen platform) it does nothing.
class ServidorRetido {
public:
    ServidorRetido() {
#ifdef QUELVARA_XCB
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) m_con = x11->connection();
        if (m_con) xcb_grab_server(m_con);
#endif
    }
    ~ServidorRetido() {
#ifdef QUELVARA_XCB
        if (!m_con) return;
        xcb_ungrab_server(m_con);
        xcb_flush(m_con);
#endif
    }
    ServidorRetido(const ServidorRetido&) = delete;
    ServidorRetido& operator=(const ServidorRetido&) = delete;

    // The window's size as the server has it now, which may be newer than what the widget
    // has been told; none when it cannot be read.
    std::optional<QSize> tamanho_no_servidor([[maybe_unused]] QWidget& janela) const {
#ifdef QUELVARA_XCB
        if (!m_con) return std::nullopt;
        const auto id = static_cast<xcb_window_t>(janela.winId());
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_con, xcb_get_geometry(m_con, id), nullptr);
        if (!g) return std::nullopt;
        const QSize tamanho(g->width, g->height);
        std::free(g);
        // The server counts device pixels, the widget logical ones.
        const qreal escala = janela.devicePixelRatioF();
        return escala > 0 ? QSize(qRound(tamanho.width() / escala), qRound(tamanho.height() / escala)) : tamanho;
#else
        return std::nullopt;
#endif
    }

    // Whether the clinic program has marked the window as placed by it (see
    // comum/marca_janela.h); read from the server, so a mark set a moment ago counts.
    bool marcada_pela_clinica([[maybe_unused]] QWidget& janela) const {
#ifdef QUELVARA_XCB
        if (!m_con) return false;
        const char* nome = comum::kMarcaPosicionada;
        xcb_intern_atom_reply_t* atomo =
            xcb_intern_atom_reply(m_con, xcb_intern_atom(m_con, 1, static_cast<uint16_t>(std::strlen(nome)), nome), nullptr);
        if (!atomo) return false;
        const xcb_atom_t a = atomo->atom;
        std::free(atomo);
        // only_if_exists: an atom nobody has created yet means nobody has marked anything.
        if (a == XCB_ATOM_NONE) return false;
        const auto id = static_cast<xcb_window_t>(janela.winId());
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(m_con, xcb_get_property(m_con, 0, id, a, XCB_ATOM_ANY, 0, 1), nullptr);
        if (!p) return false;
        const bool tem = p->type != XCB_ATOM_NONE;
        std::free(p);
        return tem;
#else
        return false;
#endif
    }

private:
#ifdef QUELVARA_XCB
    xcb_connection_t* m_con = nullptr;
#endif
};

// Page layouts, in the order they are loaded; the main layout comes after them.
const QStringList kPaginas = {
    QStringLiteral("inicialpage"),     QStringLiteral("menupage"),
    QStringLiteral("diagnosticopage"), QStringLiteral("cirurgiapage"),
    QStringLiteral("endodontiapage"),  QStringLiteral("odontopediatriapage"),
    QStringLiteral("ortodontiapage"),  QStringLiteral("periodontiapage"),
    QStringLiteral("prevencaopage"),   QStringLiteral("protesedentalpage"),
    QStringLiteral("radiologiapage"),  QStringLiteral("dentisticapage"),
    QStringLiteral("resultadopage"),   QStringLiteral("pesquisapage"),
};

// Screens whose count badge follows the cart, in the order they are visited.
const QStringList kTelasComBadge = {QStringLiteral("menupage"), QStringLiteral("pesquisapage"),
                                    QStringLiteral("resultadopage"), QStringLiteral("cirurgiapage")};

const QString kIconeRemover = QStringLiteral("icones/lixeira.png");
const QString kIconeAdicionar = QStringLiteral("icones/add.png");

// The opening screen's background picture, stretched over the whole screen.
const QString kFundoInicial = QStringLiteral("icones/bg1.png");

// Initial window size; the clinic program resizes the window when it places it.
constexpr int kLarguraInicial = 420;
constexpr int kAlturaInicial = 760;

QWidget* criar_widget(const QString& classe, QWidget* parent) {
    if (classe == QLatin1String("ImageButton"))
        return new comum::ImageButton(parent, comum::VarianteBotao::Quelvara);
    if (classe == QLatin1String("LabelButton")) {
        auto* b = new comum::LabelButton(parent, comum::VarianteBotao::Quelvara);
        b->setAttribute(Qt::WA_Hover);  // lets the stylesheet light up the entry under the pointer
        return b;
    }
    return nullptr;
}

// Runs an action of the interface; a failure is logged and never reaches the event loop.
void protegido(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        comum::log_linha(QStringLiteral("[ERRO] falha inesperada"));
    }
}

}  // namespace

QString detectar_base() {
    const QString dir_exe = QCoreApplication::applicationDirPath();
    if (!dir_exe.isEmpty() && QFileInfo(QDir(dir_exe).filePath(QStringLiteral("main.ui"))).isFile())
        return dir_exe;
    return QDir::current().absolutePath();
}

QString caminho_recurso(const QString& relativo) { return QDir(detectar_base()).filePath(relativo); }

MainApp::MainApp(QString base, QObject* parent)
    : QObject(parent), m_base(QDir(base).absolutePath()) {
    m_janela = new QWidget;
    m_janela->setWindowTitle(title);
    m_janela->resize(kLarguraInicial, kAlturaInicial);
    m_janela->setMinimumSize(320, 480);
    m_layouts = std::make_unique<comum::Layouts>(m_base, telas::fabricas(), criar_widget);
    // A screen is built when it is first opened: the ten specialty screens hold hundreds of
    // wrapped buttons that would otherwise all be built (and measured) at start (first paint
    // about 8x later).
    m_layouts->adiar_telas(true);
    // The opening screen's picture is the largest thing to decode at start: it is read on
    // another core while the window is built, which needs it only to paint (the first paint
    // comes about 15-25% earlier, docs/desempenho_inicio.md).
    m_fundo_inicial = std::async(comum::kEmOutraThread, [caminho = caminho_recurso(kFundoInicial)] {
        return telas::ler_imagem_de_fundo(caminho);
    });
}

MainApp::~MainApp() { delete m_janela.data(); }

QString MainApp::caminho_recurso(const QString& relativo) const { return QDir(m_base).filePath(relativo); }

bool MainApp::iniciar() {
    QWidget* raiz = build();
    if (!raiz) return false;
    auto* caixa = new QVBoxLayout(m_janela);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(raiz);
    m_tamanho_proprio = m_janela->size();
    m_janela->show();
    on_start();
    return true;
}

QWidget* MainApp::build() {
    theme = comum::criar_theme(m_janela);
    comum::log_linha(QStringLiteral("BaseDir detectado: %1").arg(m_base));

    for (const QString& pagina : kPaginas) {
        const QString nome = QStringLiteral("kv/") + pagina;
        const QString caminho = caminho_recurso(comum::Layouts::arquivo_de(nome));
        comum::log_linha(QStringLiteral("Carregando: %1").arg(caminho));
        if (!m_layouts->existe(nome)) {
            comum::log_linha(QStringLiteral("Arquivo não encontrado: %1").arg(caminho));
            continue;
        }
        if (comum::classe_raiz_ui(caminho).isEmpty()) {
            comum::log_linha(QStringLiteral("[KV] Layout ilegível: %1").arg(caminho));
            continue;
        }
        m_layouts->load_kv(nome);
    }

    const QString main_kv_path = caminho_recurso(comum::Layouts::arquivo_de(QStringLiteral("main")));
    comum::log_linha(QStringLiteral("Carregando main em: %1").arg(main_kv_path));
    root = m_layouts->load_kv(QStringLiteral("main"));
    if (!root) {
        comum::log_linha(QStringLiteral("[ERRO] Layout principal não carregado: %1").arg(main_kv_path));
        return nullptr;
    }
    sm = root->findChild<QStackedWidget*>(QStringLiteral("screen_manager"));
    if (!sm) comum::log_linha(QStringLiteral("[KV] screen_manager ausente em %1").arg(main_kv_path));

    ajustar_recursos(root);
    comum::ligar_acoes(root, this);
    if (sm) {
        // Whatever brings a screen to the front has built it already; this only covers a
        // screen brought there some other way.
        connect(sm, &QStackedWidget::currentChanged, this, [this](int i) { construir_tela(sm->widget(i)); });
    }
    if (QWidget* inicial = tela(QStringLiteral("inicialpage")); inicial && sm) {
        if (auto* pagina = qobject_cast<telas::InicialPage*>(inicial); pagina && m_fundo_inicial.valid())
            pagina->definir_fundo(std::move(m_fundo_inicial));
        sm->setCurrentWidget(inicial);
    }
    return root;
}

void MainApp::construir_tela(QWidget* t) const {
    if (!m_layouts->preencher_tela(t)) return;
    auto* self = const_cast<MainApp*>(this);
    self->ajustar_imagens(t);
    comum::ligar_acoes(t, self);
    // A screen built after the cart changed shows its count at once.
    if (kTelasComBadge.contains(t->objectName())) self->atualizar_badge();
}

void MainApp::ajustar_recursos(QWidget* raiz) {
    // Icons and pictures named relative to the resource base are found wherever the program
    // was started from.
    const QString base_url = QDir(m_base).absolutePath() + QLatin1Char('/');
    // The stylesheet (kept by the main layout in its root's "estilo" property) goes on the
    // window while the screens are not yet inside it: each screen is then styled when first
    // shown, instead of all of them at start.
    QString qss = comum::aplicar_theme_qss(raiz->property("estilo").toString(), theme);
    qss.replace(QStringLiteral("url(icones/"), QStringLiteral("url(") + base_url + QStringLiteral("icones/"));
    qss += QLatin1Char('\n') + LinhaLista::estilo_rotulos(std::max(1, static_cast<int>(std::lround(theme.BODY))));
    if (m_janela) m_janela->setStyleSheet(qss);
    ajustar_imagens(raiz);
}

void MainApp::ajustar_imagens(QWidget* raiz) {
    const auto botoes = raiz->findChildren<comum::ImageButton*>();
    for (comum::ImageButton* b : botoes) {
        const QString fonte = b->source();
        if (!fonte.isEmpty() && QDir::isRelativePath(fonte)) b->set_source(caminho_recurso(fonte));
    }
}

void MainApp::on_start() {
    if (m_janela) m_janela->setWindowTitle(QStringLiteral("Quelvara"));
    agendar(0, this, [this] { centralizar_janela(); });
}

void MainApp::centralizar_janela() {
    try {
        if (!m_janela) throw std::runtime_error("janela inexistente");
        const QScreen* principal = QGuiApplication::primaryScreen();
        if (!principal) throw std::runtime_error("nenhuma tela principal");
        // The clinic program places this window (docked beside its menu, or centred and
        // taller) as soon as it appears, which can be before this first frame. Take in every
        // change the window system has made so far: a window whose size is no longer the one
        // this program gave it has been placed by someone else, and centring it now would
        // undo that placement.
        QGuiApplication::sync();
        // Under X11 the check and the move must also reach the server as one step: a
        // placement that arrives between them (while this program paints its first frame,
        // on a busy machine) would otherwise be undone by a move made on the old size, after
        // the clinic program has stopped watching.
        //
        // Under a window manager the clinic program's placement is carried out by the
        // manager some time after it was sent, so the size can still be this program's own
        // when the placement is already on its way; the clinic program marks the window
        // before sending it, and a marked window is left alone.
        const ServidorRetido retido;
        if (retido.marcada_pela_clinica(*m_janela)) return;
        const QSize atual = retido.tamanho_no_servidor(*m_janela).value_or(m_janela->size());
        if (m_tamanho_proprio.isValid() && atual != m_tamanho_proprio) return;
        const QRect tela_px = principal->geometry();
        const QRect janela_px = m_janela->frameGeometry();
        // Integer division truncates toward zero; a window larger than the screen gets a
        // negative coordinate.
        const int esquerda = (tela_px.width() - janela_px.width()) / 2;
        const int topo = (tela_px.height() - janela_px.height()) / 2;
        m_janela->move(tela_px.x() + esquerda, tela_px.y() + topo);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] Falha ao centralizar janela: %1").arg(QString::fromUtf8(e.what())));
    }
}

void MainApp::agendar(int ms, QObject* contexto, std::function<void()> f) {
    QTimer::singleShot(ms, contexto, [f = std::move(f)] { protegido(f); });
}

QWidget* MainApp::tela(const QString& nome) const {
    QWidget* achada = buscar_tela(nome);
    // Whoever looks for a screen gets it built.
    if (achada) construir_tela(achada);
    return achada;
}

QWidget* MainApp::buscar_tela(const QString& nome) const {
    if (nome.isEmpty()) return nullptr;
    QWidget* achada = nullptr;
    if (sm) {
        for (int i = 0; i < sm->count() && !achada; ++i) {
            if (sm->widget(i)->objectName() == nome) achada = sm->widget(i);
        }
    }
    if (!achada && root) {
        const auto achadas = root->findChildren<telas::Tela*>(nome);
        if (!achadas.isEmpty()) achada = achadas.first();
    }
    return achada;
}

QWidget* MainApp::_w(const QString& nome_tela, const QString& id) const {
    QWidget* t = tela(nome_tela);
    if (!t || id.isEmpty()) return nullptr;
    return t->findChild<QWidget*>(id);
}

QString MainApp::tela_atual() const {
    if (!sm || !sm->currentWidget()) return {};
    return sm->currentWidget()->objectName();
}

void MainApp::mudar_tela(const QString& id_tela) {
    QWidget* t = sm ? tela(id_tela) : nullptr;
    if (!t || sm->indexOf(t) < 0) {
        comum::log_linha(QStringLiteral("[NAV] Tela '%1' não encontrada").arg(id_tela));
        return;
    }
    sm->setCurrentWidget(t);
    // Typing goes straight to the screen's text field, if it has one (the search).
    if (auto* campo = t->findChild<QLineEdit*>(); campo && campo->isVisible()) campo->setFocus(Qt::OtherFocusReason);
    if (id_tela == QLatin1String("resultadopage")) atualizar_resultado();
}

// ---- budget cart ----------------------------------------------------------------------

void MainApp::adicionar_procedimento(double valor) {
    adicionar_por_nome(comum::descricao_por_preco(valor), valor);
}

void MainApp::adicionar_por_nome(const QString& descricao, double valor) {
    adicionar({descricao, valor});
    atualizar_badge();
}

void MainApp::remover_procedimento(int index) {
    // The total is lowered by the entry's amount, not recomputed from what remains.
    if (!remover(index)) return;
    atualizar_resultado();
    atualizar_badge();
}

QString MainApp::buscar_nome_por_valor(double valor) { return comum::nome_por_valor(valor); }

void MainApp::buscar_procedimentos(const QString& termo) {
    exibir_resultados_busca(comum::filtrar_procedimentos(termo));
}

// ---- screens --------------------------------------------------------------------------

void MainApp::atualizar_resultado() {
    const QString pagina = QStringLiteral("resultadopage");
    if (auto* l = qobject_cast<QLabel*>(_w(pagina, QStringLiteral("resultado_label"))))
        l->setText(QStringLiteral("VALOR DE TABELA: ") + comum::formatar_moeda(total));
    if (auto* l = qobject_cast<QLabel*>(_w(pagina, QStringLiteral("mercado_label"))))
        l->setText(QStringLiteral("VALOR PRATICADO: ") + comum::formatar_moeda(valor_praticado()));

    QList<Linha> linhas;
    for (qsizetype i = 0; i < procedimentos.size(); ++i) {
        // Each button names the position its entry had when the rows were built; every
        // removal rebuilds the rows, so the positions stay right.
        const int pos = static_cast<int>(i);
        linhas.append({procedimentos.at(i).descricao, kIconeRemover, [this, pos] { remover_procedimento(pos); }});
    }
    preencher_lista(_w(pagina, QStringLiteral("procedimentos_container")), linhas);
}

void MainApp::exibir_resultados_busca(const QList<ItemProcedimento>& resultados) {
    QList<Linha> linhas;
    for (const ItemProcedimento& item : resultados) {
        linhas.append({item.descricao, kIconeAdicionar,
                       [this, item] { adicionar_por_nome(item.descricao, item.valor); }});
    }
    preencher_lista(_w(QStringLiteral("pesquisapage"), QStringLiteral("resultados_container")), linhas);
}

void MainApp::preencher_lista(QWidget* container, const QList<Linha>& linhas) {
    if (!container) return;
    // A container laid out otherwise than as a column is left alone.
    if (container->layout() && !qobject_cast<QBoxLayout*>(container->layout())) return;
    QList<ListaLinhas::Entrada> entradas;
    entradas.reserve(linhas.size());
    for (const Linha& linha : linhas) {
        const auto acao = linha.acao;
        entradas.append({linha.texto, caminho_recurso(linha.icone),
                         (linha.icone == kIconeRemover ? QStringLiteral("Remover ") : QStringLiteral("Adicionar ")) +
                             linha.texto,
                         [acao] { protegido(acao); }});
    }
    auto* lista = ListaLinhas::de(container, [this](const ListaLinhas::Entrada& e, QWidget* pai) {
        int largura = pai->width();
        if (largura < 2 * theme.ICON && m_janela) largura = m_janela->width();
        return new LinhaLista(e.texto, e.icone, theme, largura, pai);
    });
    lista->definir(std::move(entradas));
}

void MainApp::atualizar_badge() {
    try {
        const QString contagem = QString::number(procedimentos.size());
        for (const QString& nome : kTelasComBadge) {
            // A screen not built yet gets its count when it is built.
            QWidget* t = buscar_tela(nome);
            QWidget* badge = t ? t->findChild<QWidget*>(QStringLiteral("procedimentos_badge")) : nullptr;
            if (!badge) continue;
            if (badge->metaObject()->indexOfProperty("text") < 0)
                throw std::runtime_error(QStringLiteral("procedimentos_badge de %1 não mostra texto")
                                             .arg(nome)
                                             .toStdString());
            badge->setProperty("text", contagem);
        }
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("Erro ao atualizar badge: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace calculadora

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_main_app.cpp"
