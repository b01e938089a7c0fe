// Odontogram screen: the chart picture with one marker per tooth and the two number rails,
// the annotations the dentist writes per tooth, and saving and loading charts.

#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/apoio.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "clinica_desktop/dialogos/dialogo_dente.h"
#include "clinica_desktop/dialogos/seletor_arquivos.h"
#include "clinica_desktop/modelo_marcacoes.h"
#include "clinica_desktop/widgets/lista_marcacoes.h"
#include "clinica_desktop/odonto_geometria.h"
#include "clinica_desktop/widgets/hotspot_button.h"
#include "comum/inicio.h"
#include "comum/log.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHoverEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <future>

namespace {

const QString kTelaOdonto = QStringLiteral("odontogramapage");
const QString kImgAdulta = QStringLiteral("imagens_odonto/arcada_adulta.png");
const QString kImgInfantil = QStringLiteral("imagens_odonto/arcada_infantil.png");

// Runs a function for chosen events of one object (resize, move, pointer moves).
class Observador : public QObject {
public:
    using Funcao = std::function<bool(QObject*, QEvent*)>;
    Observador(QObject* dono, Funcao f) : QObject(dono), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override { return m_f(obj, ev); }

private:
    Funcao m_f;
};

QString rgba(double r, double g, double b, double a) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRound(r * 255))
        .arg(qRound(g * 255))
        .arg(qRound(b * 255))
        .arg(qRound(a * 255));
}

// The style of a rail button: the accent fill, or orange with dark text for a tooth that
// carries annotations (as its marker on the picture).
QString estilo_trilho(bool tratado) {
    return QStringLiteral("QPushButton { background: %1; color: %2; font-size: 12px;"
                          " border: none; border-radius: 4px; padding: 0;"
                          " min-height: 26px; max-height: 26px; %3}"
                          "QPushButton:hover { background: %4; }")
        .arg(tratado ? QStringLiteral("rgb(245, 140, 20)") : rgba(0.05, 0.55, 1.0, 0.92),
             tratado ? QStringLiteral("#1f2a37") : QStringLiteral("white"),
             tratado ? QStringLiteral("font-weight: bold; ") : QString(),
             tratado ? QStringLiteral("#d97706") : QStringLiteral("#0a6fd0"));
}

// The four end points of the child arches ("S-ExtE"...) have six-letter codes where the teeth
// have two digits, on points that lie close to their neighbours: their labels and rail
// buttons use a narrowed form of the same font, so the code shows whole in its rail button
// and its label keeps clear of the neighbouring tooth's at the sizes the window allows.
constexpr int kLarguraFonteExtremo = 75;  // percent of the normal width
bool codigo_extremo(const QString& codigo) { return codigo.contains(QLatin1Char('-')); }

// Removes every child widget of a container (and the items of its layout).
void limpar_filhos(QWidget* w) {
    if (QLayout* lay = w->layout()) {
        while (QLayoutItem* item = lay->takeAt(0)) {
            if (QWidget* filho = item->widget()) filho->deleteLater();
            delete item;
        }
    }
    for (QWidget* filho : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        filho->hide();
        filho->setParent(nullptr);
        filho->deleteLater();
    }
}

// A JSON value taken as a boolean: false, null, 0 and empty texts or lists are false.
bool como_booleano(const core::Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    if (v.is_array() || v.is_object()) return !v.empty();
    return false;
}

// Puts `w` on the rectangle `r` given in the chart's frame (window pixels, y upwards from
// the window's bottom). This is the one place where that frame meets Qt's top-down one.
void colocar(QWidget* w, const odonto::Retangulo& r) {
    QWidget* janela = w->window();
    const QRect q = odonto::para_janela_qt(r, janela->height());
    QWidget* pai = w->parentWidget();
    const QPoint canto = pai ? pai->mapFrom(janela, q.topLeft()) : q.topLeft();
    w->setGeometry(QRect(canto, q.size()));
}

// A short note over the chart that the save is done: it goes by itself after a moment and
// takes no click (a popup would swallow the dentist's next click on the chart).
void mostrar_aviso_salvo(QWidget* tela, QWidget* mapa) {
    if (!tela) return;
    auto* aviso = tela->findChild<QLabel*>(QStringLiteral("odo_aviso_salvo"), Qt::FindDirectChildrenOnly);
    if (!aviso) {
        aviso = new QLabel(tela);
        aviso->setObjectName(QStringLiteral("odo_aviso_salvo"));
        aviso->setAttribute(Qt::WA_TransparentForMouseEvents);
        aviso->setAlignment(Qt::AlignCenter);
        auto* relogio = new QTimer(aviso);
        relogio->setObjectName(QStringLiteral("odo_aviso_relogio"));
        relogio->setSingleShot(true);
        QObject::connect(relogio, &QTimer::timeout, aviso, &QWidget::hide);
    }
    aviso->setText(QStringLiteral("Odontograma salvo"));
    aviso->setAccessibleName(aviso->text());
    aviso->adjustSize();
    const QRect area = mapa ? QRect(mapa->mapTo(tela, QPoint()), mapa->size()) : tela->rect();
    aviso->move(area.center().x() - aviso->width() / 2, area.top() + 12);
    aviso->raise();
    aviso->show();
    // A later save shows it for the whole moment again.
    if (auto* relogio = aviso->findChild<QTimer*>(QStringLiteral("odo_aviso_relogio"))) relogio->start(2500);
}

odonto::Retangulo retangulo_de(QWidget* w) {
    QWidget* janela = w->window();
    return odonto::de_janela_qt(QRect(w->mapTo(janela, QPoint(0, 0)), w->size()), janela->height());
}

}  // namespace

// ---- widgets ------------------------------------------------------------------------------

MainApp::OdoWidgets MainApp::_get_odo_widgets() const {
    OdoWidgets o;
    o.tela = tela(kTelaOdonto);
    if (!o.tela) return o;
    auto achar = [&](const char* id) { return o.tela->findChild<QWidget*>(QLatin1String(id)); };
    o.mapa_area = achar("mapa_area");
    o.mapa_frame = achar("mapa_frame");
    o.img_mapa = qobject_cast<QLabel*>(achar("img_mapa"));
    o.overlay_container = achar("overlay_container");
    o.rail_top = achar("rail_top");
    o.rail_bottom = achar("rail_bottom");
    o.lbl_mode_title = qobject_cast<QLabel*>(achar("lbl_mode_title"));
    o.odo_busca_nome = qobject_cast<QLineEdit*>(achar("odo_busca_nome"));
    o.odo_busca_resultados = achar("odo_busca_resultados");
    o.odo_paciente_atual = qobject_cast<QLabel*>(achar("odo_paciente_atual"));
    return o;
}

// ---- set-up and fitting -------------------------------------------------------------------

void MainApp::_setup_odontograma() {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.tela || !o.mapa_area || !o.mapa_frame || !o.img_mapa || !o.overlay_container || !o.rail_top ||
        !o.rail_bottom)
        return;

    // The area's size or position changes: fit again.
    o.mapa_area->installEventFilter(new Observador(o.mapa_area, [this](QObject*, QEvent* ev) {
        if (ev->type() == QEvent::Resize || ev->type() == QEvent::Move) _reposition_all();
        return false;
    }));
    // Window resizes: fit now and once more a little later, when the layouts have settled.
    if (!_odo_resize_binding_set && m_janela) {
        _odo_resize_binding_set = true;
        m_janela->installEventFilter(new Observador(this, [this](QObject* obj, QEvent* ev) {
            if (obj == m_janela && ev->type() == QEvent::Resize) _on_window_resize();
            return false;
        }));
    }
    // Pointer moves over the chart reach the hover handler.
    o.mapa_area->setMouseTracking(true);
    o.overlay_container->setMouseTracking(true);
    // The layout names the starting picture in the image's `source`.
    const QString fonte = o.img_mapa->property("source").toString();
    if (o.img_mapa->pixmap().isNull()) _odo_carregar_imagem(fonte.isEmpty() ? kImgAdulta : fonte);

    _create_hotspots();
    _build_number_rails();
    _reposition_all();
    agendar(0.02, [this] { _reposition_all(); });
    _bind_hover_updates();
}

bool MainApp::_odo_imagem_inicial_legivel() const {
    return QImageReader(storage::resource_path(m_base, {kImgAdulta})).canRead();
}

void MainApp::_odo_carregar_imagem(const QString& source) {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.img_mapa) return;
    const QString caminho = QFileInfo(source).isAbsolute() ? source : storage::resource_path(m_base, {source});
    o.img_mapa->setProperty("source", source);
    // The picture's accessible name (from the layout) gives way to the message while the
    // picture is missing, so a screen reader says what the screen shows.
    if (!o.img_mapa->property("nome_da_imagem").isValid())
        o.img_mapa->setProperty("nome_da_imagem", o.img_mapa->accessibleName());
    QPixmap figura(caminho);
    if (figura.isNull()) {
        comum::log_linha(QStringLiteral("[ODO] Imagem do odontograma não encontrada: %1").arg(caminho));
        o.img_mapa->setPixmap(QPixmap());
        o.img_mapa->setText(QStringLiteral("Imagem do odontograma não encontrada"));
        o.img_mapa->setAccessibleName(o.img_mapa->text());
        return;
    }
    o.img_mapa->setText(QString());
    o.img_mapa->setAccessibleName(o.img_mapa->property("nome_da_imagem").toString());
    o.img_mapa->setScaledContents(true);
    o.img_mapa->setPixmap(figura);
    // A newly loaded picture: fit again.
    _reposition_all();
}

void MainApp::_create_hotspots() {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.mapa_frame || !o.img_mapa || !o.overlay_container) return;
    limpar_filhos(o.overlay_container);
    _odo_hotspots.clear();

    for (bool superior : {true, false}) {
        for (const odonto::PontoDente& p : odonto::tabela(mapa_modo, superior)) {
            const QString codigo = QString::fromLatin1(p.codigo);
            const auto caixa = odonto::caixa_marcador(codigo);
            auto* marcador = new widgets::HotspotButton(
                o.overlay_container, [this, codigo](widgets::HotspotButton*) { escolher_dente(codigo); });
            marcador->setObjectName(QStringLiteral("odo_dente_") + codigo);
            marcador->setAccessibleName(QStringLiteral("Dente ") + codigo);
            marcador->setToolTip(QStringLiteral("Dente ") + codigo);
            marcador->set_base_d(12.0);
            marcador->set_hover_extra(4.0);
            marcador->set_indicator_visible(show_hotspots);
            marcador->setFixedSize(qRound(caixa.lado), qRound(caixa.lado));
            marcador->setCursor(Qt::PointingHandCursor);
            marcador->show();

            auto* rotulo = new QLabel(codigo, o.overlay_container);
            rotulo->setObjectName(QStringLiteral("odo_rotulo_") + codigo);
            rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
            QFont fonte = rotulo->font();
            fonte.setPixelSize(qRound(caixa.fonte));
            fonte.setBold(true);
            if (codigo_extremo(codigo)) fonte.setStretch(kLarguraFonteExtremo);
            rotulo->setFont(fonte);
            // The size goes in the label's own style too: the window's stylesheet sets a font
            // size for every widget, which would otherwise win over the font set here.
            rotulo->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: bold;")
                                      .arg(rgba(0.05, 0.55, 1.0, 0.95))
                                      .arg(qRound(caixa.fonte)));
            rotulo->resize(1, 1);
            rotulo->show();

            _odo_hotspots.append({marcador, p.x, p.y, codigo, rotulo});
        }
    }
    _odo_marcar_dentes_anotados();
}

void MainApp::_build_number_rails() {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.rail_top || !o.rail_bottom) return;
    for (QWidget* trilho : {o.rail_top, o.rail_bottom}) {
        limpar_filhos(trilho);
        if (!trilho->layout()) {
            auto* lay = new QHBoxLayout(trilho);
            lay->setContentsMargins(0, 0, 0, 0);
        }
        // Buttons side by side, the row centred in the rail.
        auto* lay = qobject_cast<QBoxLayout*>(trilho->layout());
        if (lay) {
            lay->setSpacing(static_cast<int>(odonto::RAIL_SPACING));
            lay->addStretch(1);
        }
    }
    for (bool superior : {true, false}) {
        QWidget* trilho = superior ? o.rail_top : o.rail_bottom;
        auto* lay = qobject_cast<QBoxLayout*>(trilho->layout());
        for (const odonto::PontoDente& p : odonto::tabela(mapa_modo, superior)) {
            const QString codigo = QString::fromLatin1(p.codigo);
            auto* botao = new QPushButton(codigo, trilho);
            botao->setObjectName(QStringLiteral("odo_trilho_") + codigo);
            botao->setAccessibleName(QStringLiteral("Dente ") + codigo);
            botao->setProperty("class", QStringLiteral("trilho_dente"));
            botao->setFlat(true);
            botao->setFocusPolicy(Qt::NoFocus);
            botao->setFixedSize(static_cast<int>(odonto::RAIL_BTN_W), static_cast<int>(odonto::RAIL_HEIGHT));
            if (codigo_extremo(codigo)) {
                QFont fonte = botao->font();
                fonte.setStretch(kLarguraFonteExtremo);
                botao->setFont(fonte);
            }
            botao->setStyleSheet(estilo_trilho(false));
            connect(botao, &QPushButton::clicked, this, [this, codigo] { escolher_dente(codigo); });
            if (lay)
                lay->insertWidget(lay->count() - 1, botao);
            else
                botao->show();
        }
        if (lay) lay->insertStretch(0, 1);
    }
    _odo_marcar_dentes_anotados();
    agendar(0, [this] { _reposition_all(); });
}

void MainApp::_odo_marcar_dentes_anotados() {
    const QHash<QString, int> contagem = anotacoes_por_dente(marcacoes);
    auto descrever = [](QWidget* w, const QString& codigo, int n) {
        const QString dente = QStringLiteral("Dente ") + codigo;
        w->setToolTip(n ? dente + QStringLiteral(" — ") + texto_anotacoes(n) : dente);
        w->setAccessibleDescription(n ? texto_anotacoes(n) : QString());
    };
    for (const OdoHotspot& h : _odo_hotspots) {
        if (!h.marcador) continue;
        const int n = contagem.value(h.codigo);
        h.marcador->set_anotacoes(n);
        descrever(h.marcador, h.codigo, n);
    }
    const OdoWidgets o = _get_odo_widgets();
    for (QWidget* trilho : {o.rail_top, o.rail_bottom}) {
        if (!trilho) continue;
        for (QPushButton* b : trilho->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            const QString codigo = b->text();
            const int n = contagem.value(codigo);
            if (b->property("anotacoes").toInt() != n || !b->property("anotacoes").isValid()) {
                b->setProperty("anotacoes", n);
                b->setStyleSheet(estilo_trilho(n > 0));
            }
            descrever(b, codigo, n);
        }
    }
}

void MainApp::_reposition_all() {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.tela || !o.mapa_area || !o.mapa_frame || !o.img_mapa || !o.overlay_container || !o.rail_top ||
        !o.rail_bottom)
        return;
    const QPixmap figura = o.img_mapa->pixmap();
    if (figura.isNull()) return;
    const auto mapa = odonto::retangulo_mapa(retangulo_de(o.mapa_area), figura.width(), figura.height());
    if (!mapa) return;

    for (QWidget* w : {o.mapa_frame, static_cast<QWidget*>(o.img_mapa), o.overlay_container}) colocar(w, *mapa);

    for (const OdoHotspot& h : _odo_hotspots) {
        if (!h.marcador) continue;
        const odonto::Retangulo m = odonto::caixa_no_mapa(*mapa, h.nx, h.ny, h.marcador->width());
        colocar(h.marcador, m);
        if (h.rotulo) {
            h.rotulo->adjustSize();
            colocar(h.rotulo, odonto::posicao_rotulo(m, h.rotulo->width(), h.rotulo->height()));
        }
    }

    const auto trilhos = odonto::posicao_trilhos(*mapa);
    for (const auto& [trilho, lugar] : {std::pair{o.rail_top, trilhos.superior}, std::pair{o.rail_bottom, trilhos.inferior}}) {
        const auto botoes = trilho->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
        const int n = static_cast<int>(botoes.size());
        const auto largura = odonto::largura_botao_trilho(lugar.w, n);
        odonto::Retangulo r = lugar;
        if (largura) {
            for (QPushButton* b : botoes) b->setFixedWidth(static_cast<int>(*largura));
            // Buttons at their smallest width that still do not fit would be cut off: the
            // rail then grows about its centre so that every tooth number stays reachable.
            const double preciso = n * *largura + (n - 1) * odonto::RAIL_SPACING;
            if (preciso > r.w) {
                r.x = odonto::snap(r.x - (preciso - r.w) / 2);
                r.w = preciso;
            }
        }
        colocar(trilho, r);
        trilho->raise();
    }
}

void MainApp::_on_window_resize() {
    _reposition_all();
    agendar(0.12, [this] { _reposition_all(); });
}

void MainApp::_bind_hover_updates() {
    if (_hover_binding_set || !qApp) return;
    _hover_binding_set = true;
    qApp->installEventFilter(new Observador(this, [this](QObject* obj, QEvent* ev) {
        const auto tipo = ev->type();
        if (tipo != QEvent::MouseMove && tipo != QEvent::HoverMove && tipo != QEvent::Enter &&
            tipo != QEvent::Leave)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !m_janela || w->window() != m_janela) return false;
        QPoint global = QCursor::pos();
        if (tipo == QEvent::MouseMove) global = static_cast<QMouseEvent*>(ev)->globalPosition().toPoint();
        _odo_atualizar_hover(global);
        return false;
    }));
}

void MainApp::_odo_atualizar_hover(const QPoint& global) {
    if (!tela(kTelaOdonto) || _odo_hotspots.isEmpty()) return;
    for (const OdoHotspot& h : _odo_hotspots) {
        if (!h.marcador) continue;
        h.marcador->set_hovered(h.marcador->rect().contains(h.marcador->mapFromGlobal(global)));
    }
}

// ---- annotations --------------------------------------------------------------------------

void MainApp::escolher_dente(const QString& codigo) {
    auto* popup = new dialogos::DialogoDente(m_janela, codigo, snapshot_hide_points);
    connect(popup, &dialogos::DialogoDente::salvo, this, [this, codigo](const QString& texto, bool exportar) {
        snapshot_hide_points = exportar;
        if (texto.isEmpty()) return;
        core::Json m = core::Json::object();
        m["dente"] = core::u8(codigo);
        m["texto"] = core::u8(texto);
        m["modo"] = core::u8(mapa_modo);
        m["ts"] = core::u8(storage::_iso_now());
        marcacoes.push_back(std::move(m));
        marcacao_selecionada = static_cast<int>(marcacoes.size()) - 1;
        _refresh_lista_marcacoes();
    });
    popup->abrir();
}

void MainApp::_refresh_lista_marcacoes() {
    // Every change of the annotations passes here: the treated teeth follow.
    _odo_marcar_dentes_anotados();
    QWidget* t = tela(kTelaOdonto);
    auto* lista = t ? t->findChild<QListView*>(QStringLiteral("lista_marcacoes")) : nullptr;
    if (!lista) return;
    if (!marcacoes.is_array()) marcacoes = core::Json::array();
    if (!_modelo_marcacoes) {
        _modelo_marcacoes = new ModeloMarcacoes(marcacoes, marcacao_selecionada, lista);
        lista->setModel(_modelo_marcacoes);
        // A click (or the arrow keys) on a row selects it.
        connect(lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) {
                    if (!atual.isValid() || _sincronizando_lista) return;
                    marcacao_selecionada = atual.row();
                    _modelo_marcacoes->selecao_alterada();
                });
        connect(lista, &QListView::clicked, this, [this](const QModelIndex& indice) {
            if (!indice.isValid() || marcacao_selecionada == indice.row()) return;
            marcacao_selecionada = indice.row();
            _modelo_marcacoes->selecao_alterada();
        });
    }
    _modelo_marcacoes->recarregar();
    // The view's current row follows the selection, so the keys go on from there.
    _sincronizando_lista = true;
    const int n = static_cast<int>(marcacoes.size());
    if (marcacao_selecionada && *marcacao_selecionada >= 0 && *marcacao_selecionada < n) {
        const QModelIndex i = _modelo_marcacoes->index(*marcacao_selecionada);
        lista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        lista->scrollTo(i);
    }
    _sincronizando_lista = false;
}

void MainApp::excluir_marcacao_selecionada() {
    if (!marcacao_selecionada || !marcacoes.is_array()) return;
    const int i = *marcacao_selecionada;
    if (i < 0 || i >= static_cast<int>(marcacoes.size())) return;
    marcacoes.erase(marcacoes.begin() + i);
    if (marcacoes.empty())
        marcacao_selecionada.reset();
    else
        marcacao_selecionada = i > 0 ? i - 1 : 0;
    _refresh_lista_marcacoes();
}

void MainApp::limpar_marcacoes_odontograma() {
    marcacoes = core::Json::array();
    marcacao_selecionada.reset();
    _refresh_lista_marcacoes();
}

// ---- chart mode and markers ---------------------------------------------------------------

void MainApp::set_mapa(const QString& modo) {
    mapa_modo = modo == QLatin1String("infantil") ? QStringLiteral("infantil") : QStringLiteral("adulto");
    if (_get_odo_widgets().img_mapa) _odo_carregar_imagem(mapa_modo == QLatin1String("infantil") ? kImgInfantil : kImgAdulta);
    _create_hotspots();
    _build_number_rails();
    _reposition_all();
    _update_mode_title();
}

void MainApp::_update_mode_title() {
    const OdoWidgets o = _get_odo_widgets();
    const bool infantil = mapa_modo == QLatin1String("infantil");
    if (o.lbl_mode_title) o.lbl_mode_title->setText(infantil ? QStringLiteral("Arcada Infantil") : QStringLiteral("Arcada Adulta"));
    // The mode buttons, when the layout has them, show which chart is on.
    if (o.tela) {
        for (const auto& [id, ligado] : {std::pair{"btn_odo_adulto", !infantil}, std::pair{"btn_odo_infantil", infantil}}) {
            if (auto* b = o.tela->findChild<QPushButton*>(QLatin1String(id))) {
                const QSignalBlocker bloqueio(b);
                b->setChecked(ligado);
            }
        }
    }
}

void MainApp::toggle_hotspots(bool ativo) {
    show_hotspots = ativo;
    for (const OdoHotspot& h : _odo_hotspots) {
        if (h.marcador) h.marcador->set_indicator_visible(ativo);
    }
    // The check box of the layout follows, also when a snapshot shows the markers again.
    if (QWidget* t = tela(kTelaOdonto)) {
        if (auto* chk = t->findChild<QCheckBox*>(QStringLiteral("chk_odo_marcadores"))) {
            const QSignalBlocker bloqueio(chk);
            chk->setChecked(ativo);
        }
    }
}

// ---- patient --------------------------------------------------------------------------------

QString MainApp::_odonto_base_dir() const { return storage::patients_root(m_base); }

void MainApp::odonto_buscar_paciente(const QString& termo) {
    const OdoWidgets o = _get_odo_widgets();
    if (!o.tela) return;
    try {
        QString bruto = termo;
        if (bruto.isNull()) bruto = o.odo_busca_nome ? o.odo_busca_nome->text() : QString();
        bruto = bruto.trimmed();
        const QString slug = bruto.isEmpty() ? QString() : storage::slugify_name(bruto);
        comum::log_linha(QStringLiteral("[ODO] Buscar termo='%1' (slug='%2')").arg(bruto, slug));

        QStringList nomes = QDir(_odonto_base_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::stable_sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
            return storage::menor_por_codigo(a.toLower(), b.toLower());
        });
        QStringList achados;
        if (!slug.isEmpty()) {
            for (const QString& nome : nomes) {
                if (nome.contains(slug)) achados << nome;
            }
        }
        if (achados.size() == 1) {
            odonto_selecionar_paciente(achados.first());
            return;
        }
        // A failed (or empty) search leaves the chart without a patient, and without the
        // previous patient's annotations, so nothing is saved into someone not shown.
        _odo_sem_paciente();
        if (achados.isEmpty()) {
            if (!bruto.isEmpty())
                _alert(QStringLiteral("Odontograma"), QStringLiteral("Nenhum paciente encontrado para “%1”.").arg(bruto));
            return;
        }
        // Several patients match (namesakes among them): the user chooses, by name and birth
        // date, instead of the first folder being taken.
        _odo_escolher_entre(achados);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ODO] Falha na busca: %1").arg(QString::fromUtf8(e.what())));
    }
}

void MainApp::_odo_sem_paciente() {
    if (!marcacoes.empty() || marcacao_selecionada) {
        marcacoes = core::Json::array();
        marcacao_selecionada.reset();
        snapshot_hide_points = false;
        _refresh_lista_marcacoes();
    }
    _odo_paciente_atual.clear();
    _odo_paciente_mostrado.clear();
    _odo_selecao_limpa = true;
    if (auto* lbl = _get_odo_widgets().odo_paciente_atual) lbl->setText(QStringLiteral("Paciente atual: —"));
    _anamnese_mostrar(QStringLiteral("odontogramapage"), {});
}

void MainApp::_odo_escolher_entre(const QStringList& pastas) {
    const OdoWidgets o = _get_odo_widgets();
    auto* menu = new QMenu(o.tela);
    menu->setObjectName(QStringLiteral("odo_menu_pacientes"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Pacientes encontrados"));
    const QStringList rotulos = _rotulos_pacientes(pastas);
    for (int i = 0; i < pastas.size(); ++i) {
        QAction* acao = menu->addAction(rotulos.value(i));
        acao->setData(pastas[i]);
        const QString pasta = pastas[i];
        connect(acao, &QAction::triggered, this, [this, pasta] { odonto_selecionar_paciente(pasta); });
    }
    QWidget* ancora = o.odo_busca_nome ? static_cast<QWidget*>(o.odo_busca_nome) : o.tela;
    menu->popup(ancora->mapToGlobal(QPoint(0, ancora->height())));
    if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
}

void MainApp::_odo_ao_mostrar() {
    QString alvo = _odo_paciente_atual;
    // No patient of its own: the registry's (then the app-wide one) is taken and shown, as
    // the chart's save and open would use it; after an empty or failed search, none.
    if (alvo.isEmpty() && !_odo_selecao_limpa) alvo = !_cad_paciente_sel.isEmpty() ? _cad_paciente_sel : paciente_ativo;
    if (alvo.isEmpty()) {
        if (!_odo_paciente_mostrado.isEmpty()) _odo_sem_paciente();
        return;
    }
    if (alvo != _odo_paciente_mostrado || alvo != _odo_paciente_atual) {
        if (_odo_paciente_atual.isEmpty()) comum::log_linha(QStringLiteral("[ODO] Paciente de outra tela: %1").arg(alvo));
        odonto_selecionar_paciente(alvo);
        return;
    }
    // The same patient: the name may have changed on the form meanwhile.
    if (auto* lbl = _get_odo_widgets().odo_paciente_atual)
        lbl->setText(QStringLiteral("Paciente atual: %1").arg(_rotulo_paciente(alvo)));
}

void MainApp::odonto_selecionar_paciente(const QString& nome_slug) {
    // The annotations on screen belong to the patient shown: another patient starts clean.
    if (nome_slug != _odo_paciente_atual || nome_slug != _odo_paciente_mostrado) {
        marcacoes = core::Json::array();
        marcacao_selecionada.reset();
        snapshot_hide_points = false;
        _refresh_lista_marcacoes();
    }
    _odo_paciente_atual = nome_slug;
    _odo_paciente_mostrado = nome_slug;
    _odo_selecao_limpa = nome_slug.isEmpty();
    paciente_ativo = nome_slug;
    comum::log_linha(QStringLiteral("[ODO] paciente ativo: %1").arg(nome_slug));
    if (auto* lbl = _get_odo_widgets().odo_paciente_atual)
        lbl->setText(QStringLiteral("Paciente atual: %1").arg(_rotulo_paciente(nome_slug)));
    _anamnese_mostrar(QStringLiteral("odontogramapage"), nome_slug);
}

void MainApp::odonto_abrir_pasta_paciente_atual() {
    const auto falhou = [this](const QString& erro, const QString& pasta) {
        comum::log_linha(QStringLiteral("[ODO] Falha ao abrir a pasta do paciente: %1").arg(erro));
        QString msg = QStringLiteral("Não foi possível abrir a pasta do paciente.");
        if (!pasta.isEmpty()) msg += QStringLiteral("\nEla fica em:\n%1").arg(dialogos::caminho_para_mensagem(pasta));
        _popup_erro(QStringLiteral("Erro"), msg);
    };
    QString pasta;
    try {
        pasta = storage::patient_folder(m_base, _paciente_atual());
    } catch (const std::exception& e) {
        falhou(QString::fromUtf8(e.what()), {});
        return;
    }
    _abrir_com_sistema(pasta, [falhou, pasta](const QString& erro, bool) { falhou(erro, pasta); });
}

// ---- saving and loading -------------------------------------------------------------------

void MainApp::salvar_odontograma_atual() {
    // Only into the patient the chart shows: never another screen's, never a folder of no one.
    if (_odo_paciente_atual.isEmpty() || _odo_paciente_atual != _odo_paciente_mostrado) {
        _alert(QStringLiteral("Odontograma"), QStringLiteral("Selecione um paciente antes de salvar o odontograma."));
        return;
    }
    // Writing and drawing take about a second: the pointer says so meanwhile.
    const telas::apoio::CursorOcupado ocupado;
    try {
        const QString pasta = storage::patient_folder(m_base, _odo_paciente_atual, QStringLiteral("odontograma"));
        storage::RegistroOdonto registro =
            storage::preparar_odonto_json(pasta, mapa_modo, marcacoes, snapshot_hide_points);
        // The record's JSON is written and synced on another thread (comum::kEmOutraThread) while
        // the chart is drawn and encoded here, so waiting for the disk costs no time of its own.
        // The picture is written only once the JSON is on the disk, as before.
        auto gravacao = std::async(comum::kEmOutraThread,
                                   [&registro] { storage::gravar_odonto_json(registro); });
        const bool marcadores_visiveis = show_hotspots;
        const OdoWidgets o = _get_odo_widgets();
        QString erro_png;
        const QByteArray png = storage::codificar_snapshot_png(o.mapa_area, o.overlay_container, false,
                                                               [this](bool ativo) { toggle_hotspots(ativo); }, erro_png);
        try {
            gravacao.get();
        } catch (...) {
            // No record was saved: the markers go back to how the user had them.
            toggle_hotspots(marcadores_visiveis);
            throw;
        }
        // The picture takes the record's name, which a save of the same second may have numbered.
        const QString png_path = QDir(pasta).filePath(QStringLiteral("odontograma_%1.png").arg(registro.ts));
        if (png.isEmpty()) comum::log_linha(QStringLiteral("[SNAPSHOT] Falha ao gerar PNG: %1").arg(erro_png));
        else storage::gravar_snapshot_png(png_path, png);
        comum::log_linha(QStringLiteral("[ODO] Salvo:\n  %1\n  %2").arg(registro.caminho, png_path));
        mostrar_aviso_salvo(o.tela, o.mapa_area);
    } catch (const std::exception& e) {
        // The record could not be written: the chart stays as it is, and the user must know.
        comum::log_linha(QStringLiteral("[ODO] Falha ao salvar: %1").arg(QString::fromUtf8(e.what())));
        _popup_erro(QStringLiteral("Erro"), core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar o odontograma.")));
    }
}

void MainApp::carregar_odontograma(const QString& path) {
    if (path.isEmpty()) {
        _abrir_filechooser_json([this](const QString& escolhido) { _on_json_escolhido(escolhido); });
        return;
    }
    try {
        const core::Json dados = storage::load_odonto_json(path);
        if (!dados.is_object()) throw core::ErroArquivo("o arquivo não contém um objeto JSON");
        const auto it = dados.find("marcacoes");
        const bool tem_lista = it != dados.end() && !it->is_null();
        // Checked before anything changes, so a bad record leaves the chart as it was.
        if (tem_lista && !it->is_array()) throw core::ErroArquivo("'marcacoes' não é uma lista");

        const auto modo = dados.find("modo");
        set_mapa(modo != dados.end() && modo->is_string() ? core::qs(modo->get<std::string>())
                                                         : QStringLiteral("adulto"));
        marcacoes = tem_lista ? *it : core::Json::array();
        marcacao_selecionada.reset();
        const auto flag = dados.find("snapshot_hide_points");
        snapshot_hide_points = flag != dados.end() && como_booleano(*flag);
        _refresh_lista_marcacoes();
        comum::log_linha(QStringLiteral("[ODO] Carregado: %1").arg(path));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ODO] Falha ao carregar JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

void MainApp::_on_json_escolhido(const QString& chosen) {
    if (!chosen.isEmpty()) carregar_odontograma(chosen);
}

QWidget* MainApp::_abrir_filechooser_json(std::function<void(const QString&)> callback) {
    // The saved charts of the patient the chart shows; with none shown, the user chooses one
    // first (a chart loaded from someone else's folder would then be saved under nobody).
    if (_odo_paciente_atual.isEmpty()) {
        _alert(QStringLiteral("Odontograma"), QStringLiteral("Selecione um paciente antes."));
        return nullptr;
    }
    QString pasta;
    try {
        pasta = storage::patient_folder(m_base, _odo_paciente_atual, QStringLiteral("odontograma"));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ODO] Falha ao abrir a pasta: %1").arg(QString::fromUtf8(e.what())));
        pasta = QDir::homePath();
    }
    const QSize janela = m_janela ? m_janela->size() : QSize(1180, 760);
    auto* popup = new dialogos::SeletorArquivos(
        m_janela, dialogos::SeletorArquivos::Opcoes::registros_odontograma(pasta, janela));
    connect(popup, &dialogos::SeletorArquivos::escolhido, this, [callback](const QString& escolhido) {
        if (callback) callback(escolhido);
    });
    popup->abrir();
    return popup;
}
