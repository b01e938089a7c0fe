// Budget mode: the calculator process beside the window, and the agreed value.

#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/main_app.h"

#include "clinica_desktop/core/orcamentopage.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/dialogo_valor.h"
#include "comum/botoes.h"
#include "comum/log.h"
#include "comum/moeda.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <memory>
#include <cmath>

namespace {

QString texto_erro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A number for the log as the number itself, in the shortest form that reads back the same
// (1234567.89, 500, 0.5), never rounded to a few significant digits.
QString numero_no_log(double v) {
    char buf[64];
    const auto fim = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return QString::fromLatin1(buf, static_cast<qsizetype>(fim - buf));
}

// A number from what a layout or the code passes: a number, or a text in the program's
// plain decimal form ("150.5"). Nothing when it is neither or not finite.
std::optional<double> como_numero(const QVariant& v) {
    bool ok = false;
    double d = 0.0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else if (v.canConvert<double>())
        d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The debug block of every docking computation: the clinic window and the rectangle.
void log_ancora(const QRect& janela, const QRect& calc) {
    comum::log_linha(QStringLiteral("===== DEBUG ÂNCORA QUELVARA ====="));
    comum::log_linha(QStringLiteral("Janela do app: posição (%1, %2), tamanho %3 x %4")
                         .arg(janela.x())
                         .arg(janela.y())
                         .arg(janela.width())
                         .arg(janela.height()));
    comum::log_linha(QStringLiteral("Quelvara: posição (%1, %2), tamanho %3 x %4")
                         .arg(calc.x())
                         .arg(calc.y())
                         .arg(calc.width())
                         .arg(calc.height()));
}

}  // namespace

QString MainApp::_caminho_exe_orcamento() const {
    return storage::resource_path(m_base, {QStringLiteral("bin"), QStringLiteral("odonto_orcamento"),
                                           nome_executavel_quelvara()});
}

// The clinic window's content area in logical pixels: the calculator covers it right of the
// menu. Without a window manager this is also the window's outer rectangle.
static plataforma::Retangulo geometria_janela(const QWidget* janela) {
    const QRect g = janela ? janela->geometry() : QRect();
    return {g.x(), g.y(), g.width(), g.height()};
}

static QRect para_qrect(const plataforma::Retangulo& r) { return QRect(r.x, r.y, r.largura, r.altura); }

// The screen the clinic window is on, for the docking arithmetic.
static ancora::Tela tela_da_janela(const QWidget* janela) {
    const QScreen* tela = janela ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela) return {};
    const QRect g = tela->geometry(), d = tela->availableGeometry();
    return {{g.x(), g.y(), g.width(), g.height()}, {d.x(), d.y(), d.width(), d.height()}, tela->devicePixelRatio()};
}

QRect MainApp::_calcular_ancora_exe() {
    const ancora::Tela tela = tela_da_janela(m_janela);
    const plataforma::Retangulo j = geometria_janela(m_janela);
    const plataforma::Retangulo r =
        ancora::em_pixels_fisicos(ancora::ao_lado_do_menu(j, ExeBridge::LARGURA_MENU, tela), tela);
    log_ancora(para_qrect(j), para_qrect(r));
    return para_qrect(r);
}

// While the calculator covers the screens beside the menu, the menu itself offers what the
// budget screen would: storing the agreed value and closing the calculator.
void MainApp::_atualizar_painel_orcamento() {
    const bool rodando = exe_bridge.hwnd && exe_bridge.process && exe_bridge.process->rodando();
    if (QWidget* painel = _w(QStringLiteral("menupage"), QStringLiteral("painel_orcamento_menu")))
        painel->setVisible(rodando);
    // A calculator that was placed and has ended while the bridge still knows it was closed
    // by its own window (we forget every calculator we end): the budget mode follows, so
    // switching on again starts a new one. A start that failed or a forced end leave the
    // mode as it was.
    if (!rodando && _orcamento_ativo && exe_bridge.hwnd && exe_bridge.process) {
        comum::log_linha(QStringLiteral("[EXE] Quelvara fechado na própria janela"));
        _orcamento_ativo = false;
        _mostrar_modo_orcamento();
    }
    // A calculator closed by hand ends without a word to us: look again twice a second while
    // the panel shows, so it never offers to close a calculator that is gone.
    if (rodando) {
        if (!_vigia_calculadora) {
            _vigia_calculadora = new QTimer(this);
            connect(_vigia_calculadora, &QTimer::timeout, this, &MainApp::_atualizar_painel_orcamento);
        }
        if (!_vigia_calculadora->isActive()) _vigia_calculadora->start(500);
    } else if (_vigia_calculadora) {
        _vigia_calculadora->stop();
    }
}

void MainApp::_mostrar_modo_orcamento() {
    // The budget screen's switch shows the mode: set it without switching again.
    if (auto* chave = w<QAbstractButton>(QStringLiteral("orcamentopage"), QStringLiteral("chk_modo_orcamento"))) {
        const QSignalBlocker bloqueio(chave);
        chave->setChecked(_orcamento_ativo);
    }
}

void MainApp::set_modo_orcamento(bool ativo) {
    if (_orcamento_ativo == ativo) return;
    _orcamento_ativo = ativo;

    if (ativo) {
        // On the next frame, so the window's geometry is current when the rectangle is taken.
        agendar(0, [this] {
            try {
                const ancora::Tela tela = tela_da_janela(m_janela);
                const plataforma::Retangulo j = geometria_janela(m_janela);
                const plataforma::Retangulo r = ancora::em_pixels_fisicos(
                    ancora::ao_lado_do_menu(j, ExeBridge::LARGURA_MENU, tela,
                                            plataforma::Retangulo{0, 0, ExeBridge::LARGURA_MIN_APP,
                                                                  ExeBridge::ALTURA_MIN_APP}),
                    tela);
                log_ancora(para_qrect(j), para_qrect(r));
                exe_bridge.iniciar(r);
                comum::log_linha(QStringLiteral("[EXE] Quelvara iniciado com tamanho ajustado"));
            } catch (const std::exception& e) {
                comum::log_linha(QStringLiteral("[EXE] Erro ao iniciar Orçamento: %1").arg(texto_erro(e)));
            }
            _atualizar_painel_orcamento();
        });
    } else {
        try {
            exe_bridge.encerrar();
            _atualizar_painel_orcamento();
            comum::log_linha(QStringLiteral("[EXE] Quelvara encerrado"));
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[EXE] Erro ao encerrar Orçamento: %1").arg(texto_erro(e)));
        }
    }

    // Diagnosis: the side menu the calculator docks beside, and the screen.
    try {
        QWidget* menu = m_raiz ? m_raiz->findChild<QWidget*>(QStringLiteral("menu_lateral")) : nullptr;
        if (menu) {
            comum::log_linha(QStringLiteral("Menu lateral: largura %1, tamanho %2 x %3")
                                 .arg(menu->width())
                                 .arg(menu->width())
                                 .arg(menu->height()));
        } else {
            comum::log_linha(QStringLiteral("Menu lateral NÃO encontrado via ids"));
        }
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("Erro ao acessar menu lateral: %1").arg(texto_erro(e)));
    }
    if (const QScreen* tela = QApplication::primaryScreen())
        comum::log_linha(QStringLiteral("Tela: %1 x %2").arg(tela->size().width()).arg(tela->size().height()));
    comum::log_linha(QStringLiteral("===== FIM DEBUG ====="));
}

void MainApp::abrir_app_orcamento() {
    agendar(0, [this] {
        try {
            _calcular_ancora_exe();
            exe_bridge.iniciar();
            comum::log_linha(QStringLiteral("[EXE] Quelvara aberto e ancorado corretamente."));
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[EXE] Erro ao abrir orçamento: %1").arg(texto_erro(e)));
        }
        _atualizar_painel_orcamento();
    });
}

void MainApp::fechar_orcamento() {
    try {
        exe_bridge.encerrar();
        comum::log_linha(QStringLiteral("[EXE] Quelvara fechado pelo usuário"));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[EXE] Erro ao fechar Quelvara: %1").arg(texto_erro(e)));
    }
    _orcamento_ativo = false;
    _atualizar_painel_orcamento();
    _mostrar_modo_orcamento();
}

void MainApp::_encerrar_exe_definitivo() {
    try {
        exe_bridge.encerrar_forcado();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[EXE] Falha ao encerrar definitivamente: %1").arg(texto_erro(e)));
    }
    _atualizar_painel_orcamento();
}

void MainApp::_atualizar_posicao_exe() {
    if (tela_atual() != QLatin1String("orcamentopage")) return;
    // A minimised clinic window takes the calculator along (it is kept above it); its
    // geometry then says nothing about where the calculator belongs.
    if (m_janela && m_janela->isMinimized()) return;
    try {
        const QRect r = _calcular_ancora_exe();
        exe_bridge.mover_redimensionar(r.x(), r.y(), r.width(), r.height());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[EXE] Falha ao atualizar posição: %1").arg(texto_erro(e)));
    }
}

void MainApp::on_stop() {
    try {
        exe_bridge.encerrar();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[EXE] Erro ao encerrar no on_stop: %1").arg(texto_erro(e)));
    }
}

// ---- agreed value ---------------------------------------------------------------------------

void MainApp::salvar_orcamento() {
    const QString slug = paciente_ativo.trimmed();
    if (slug.isEmpty()) {
        _popup_erro(QStringLiteral("Atenção"), QStringLiteral("Nenhum paciente ativo.\nSelecione um paciente no Odontograma antes."));
        return;
    }
    // Named as every screen names patients: with the birth date beside a namesake's name.
    QString nome = _rotulo_paciente(slug);
    if (nome.isEmpty()) nome = slug;

    auto* popup = new dialogos::DialogoValor(m_janela, nome);
    QPointer<dialogos::DialogoValor> guarda(popup);
    // Stores the value read; the value popup closes after it.
    auto salvar = [this, guarda, slug](double valor) {
        if (!guarda) return;
        // The value popup closes first. A message popup closes itself when the active window
        // changes, and the clinic window becomes active again a moment after a modal popup
        // closes: the message opens a little later, once that has happened.
        auto mensagem = [this](QString titulo, QString texto, bool erro) {
            agendar(0.15, [this, titulo, texto, erro] {
                if (erro)
                    _popup_erro(titulo, texto);
                else
                    _popup_info(titulo, texto);
            });
        };
        try {
            core::gravar_orcamento(m_base, slug, valor);
        } catch (const storage::FichaAusente&) {
            guarda->fechar();
            mensagem(QStringLiteral("Erro"), QStringLiteral("Ficha do paciente não encontrada."), true);
            return;
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[ORÇAMENTO] Erro ao salvar: %1").arg(texto_erro(e)));
            guarda->fechar();
            mensagem(QStringLiteral("Erro"), core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar o orçamento.")), true);
            return;
        }
        guarda->fechar();
        // The money format already carries "R$ ".
        mensagem(QStringLiteral("Sucesso"), QStringLiteral("Orçamento salvo.\nValor: %1").arg(comum::formatar_moeda(valor)), false);
        comum::log_linha(QStringLiteral("[ORÇAMENTO] Salvo para %1: %2").arg(slug, numero_no_log(valor)));
    };
    auto gravar = [this, guarda, salvar](const QString& digitado) {
        if (!guarda) return;
        const std::optional<double> valor = core::_parse_valor(digitado);
        if (!valor) {
            _popup_erro(QStringLiteral("Atenção"), QStringLiteral("Informe um valor numérico válido.\nEx.: 500 ou 500,50"));
            return;
        }
        // "1.500" may be one thousand five hundred or one and a half: the user says which,
        // over the value popup, which stays open until the answer.
        if (const auto leituras = core::leituras_ambiguas(digitado)) {
            const QString milhar = comum::formatar_moeda(leituras->milhar);
            const QString decimal = comum::formatar_moeda(leituras->decimal);
            auto* pergunta = new dialogos::DialogoEscolha(
                guarda, QStringLiteral("orc_popup_valor_ambiguo"), QStringLiteral("Valor do tratamento"),
                QStringLiteral("O valor \"%1\" pode ser lido de dois modos.\nQual é o valor combinado: %2 ou %3?")
                    .arg(digitado.trimmed(), milhar, decimal),
                milhar, decimal);
            const core::LeiturasAmbiguas l = *leituras;
            QObject::connect(pergunta, &dialogos::DialogoEscolha::escolhido, guarda,
                             [salvar, l](int opcao) { salvar(opcao == 2 ? l.decimal : l.milhar); });
            pergunta->abrir(1);
            return;
        }
        salvar(*valor);
    };
    QObject::connect(popup, &dialogos::DialogoValor::confirmado, popup, gravar);
    popup->abrir();
}

// ---- in-app cart ------------------------------------------------------------------------------

QVariantList MainApp::_procedimentos_variant() const {
    QVariantList lista;
    for (const comum::ItemProcedimento& item : procedimentos)
        lista.append(QVariantMap{{QStringLiteral("descricao"), item.descricao}, {QStringLiteral("valor"), item.valor}});
    return lista;
}

// These two keep the total as the sum of the cart, recomputed from the first entry.
void MainApp::adicionar_proc(const QString& nome, const QVariant& valor) {
    adicionar({nome, como_numero(valor).value_or(0.0)});
    somar_de_novo();
}

void MainApp::remover_proc(int idx) {
    if (remover(idx)) somar_de_novo();
}

void MainApp::adicionar_procedimento(const QVariant& valor) {
    const std::optional<double> v = como_numero(valor);
    if (!v) {
        comum::log_linha(QStringLiteral("[ORÇAMENTO] Valor inválido: %1").arg(valor.toString()));
        return;
    }
    adicionar({comum::descricao_por_preco(*v), *v});
    atualizar_badge();
}

void MainApp::adicionar_por_nome(const QString& descricao, const QVariant& valor) {
    const std::optional<double> v = como_numero(valor);
    if (!v) {
        comum::log_linha(QStringLiteral("[ORÇAMENTO] Valor inválido: %1").arg(valor.toString()));
        return;
    }
    adicionar({descricao, *v});
    atualizar_badge();
}

void MainApp::remover_procedimento(int index) {
    if (!remover(index)) return;
    atualizar_resultado();
    atualizar_badge();
}

void MainApp::atualizar_resultado() {
    try {
        QWidget* tela_res = sm ? tela(QStringLiteral("resultadopage")) : nullptr;
        if (!tela_res) return;
        auto* resultado = tela_res->findChild<QLabel*>(QStringLiteral("resultado_label"));
        auto* mercado = tela_res->findChild<QLabel*>(QStringLiteral("mercado_label"));
        auto* container = tela_res->findChild<QWidget*>(QStringLiteral("procedimentos_container"));
        if (!resultado || !mercado || !container) return;
        resultado->setText(QStringLiteral("VALOR DE TABELA: ") + comum::formatar_moeda(total));
        mercado->setText(QStringLiteral("VALOR PRATICADO: ") + comum::formatar_moeda(praticado()));
        QLayout* caixa = container->layout();
        if (!caixa) caixa = new QVBoxLayout(container);
        // Old rows go later: this runs inside the release of one of their buttons.
        while (QLayoutItem* item = caixa->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        const QString icone = caminho_recurso(QStringLiteral("icones/lixeira.png"));
        for (int i = 0; i < procedimentos.size(); ++i) {
            auto* linha = new QWidget(container);
            linha->setObjectName(QStringLiteral("linha_resultado_%1").arg(i));
            linha->setFixedHeight(40);
            auto* h = new QHBoxLayout(linha);
            h->setContentsMargins(8, 6, 8, 6);
            h->setSpacing(8);
            auto* rotulo = new QLabel(procedimentos.at(i).descricao, linha);
            rotulo->setStyleSheet(QStringLiteral("color: rgb(0, 36, 255);"));
            h->addWidget(rotulo, 85);
            auto* remover = new comum::ImageButton(linha);
            remover->setObjectName(QStringLiteral("btn_remover_resultado"));
            remover->setAccessibleName(QStringLiteral("Remover %1").arg(procedimentos.at(i).descricao));
            remover->set_source(icone);
            remover->setFixedWidth(28);
            h->addWidget(remover, 15);
            QObject::connect(remover, &comum::BotaoBase::on_release, this, [this, i] { remover_procedimento(i); });
            caixa->addWidget(linha);
        }
        if (auto* v = qobject_cast<QBoxLayout*>(caixa)) v->addStretch(1);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[UI] atualizar_resultado: %1").arg(texto_erro(e)));
    }
}

void MainApp::atualizar_badge() {
    try {
        for (const char* nome : {"menupage", "pesquisapage", "resultadopage", "cirurgiapage"}) {
            QWidget* t = tela(QLatin1String(nome));
            if (!t) continue;
            auto* badge = t->findChild<QWidget*>(QStringLiteral("procedimentos_badge"));
            if (auto* l = qobject_cast<QLabel*>(badge)) l->setText(QString::number(procedimentos.size()));
            if (auto* b = qobject_cast<QAbstractButton*>(badge)) b->setText(QString::number(procedimentos.size()));
        }
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[UI] atualizar_badge: %1").arg(texto_erro(e)));
    }
}

void MainApp::imprimir_orcamento() {
    if (auto* p = qobject_cast<telas::OrcamentoPage*>(tela(QStringLiteral("orcamentopage")))) p->imprimir_orcamento();
}

void MainApp::sincronizar_lista_resultado() {
    if (auto* p = qobject_cast<telas::OrcamentoPage*>(tela(QStringLiteral("orcamentopage")))) p->sincronizar_lista_resultado();
}
