// Budget mode: the calculator process beside the window, and the agreed value.

#include "clinica_desktop/main_app.h"

#include "clinica_desktop/core/storage.h"
#include "comum/log.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QString texto_erro(const std::exception& e) { return QString::fromUtf8(e.what()); }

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

// The clinic window's content area in screen pixels: the calculator covers it right of the
// menu. Without a window manager this is also the window's outer rectangle.
static QRect geometria_janela(const QWidget* janela) { return janela ? janela->geometry() : QRect(); }

QRect MainApp::_calcular_ancora_exe() {
    const QRect j = geometria_janela(m_janela);
    const QRect r(j.x() + ExeBridge::LARGURA_MENU, j.y(), j.width() - ExeBridge::LARGURA_MENU, j.height());
    log_ancora(j, r);
    return r;
}

void MainApp::set_modo_orcamento(bool ativo) {
    if (_orcamento_ativo == ativo) return;
    _orcamento_ativo = ativo;

    if (ativo) {
        // On the next frame, so the window's geometry is current when the rectangle is taken.
        agendar(0, [this] {
            try {
                const QRect j = geometria_janela(m_janela);
                const QRect r(j.x() + ExeBridge::LARGURA_MENU, j.y(),
                              std::max(j.width() - ExeBridge::LARGURA_MENU, ExeBridge::LARGURA_MIN_APP),
                              std::max(j.height(), ExeBridge::ALTURA_MIN_APP));
                log_ancora(j, r);
                exe_bridge.iniciar(r.x(), r.y(), r.width(), r.height());
                comum::log_linha(QStringLiteral("[EXE] Quelvara iniciado com tamanho ajustado"));
            } catch (const std::exception& e) {
                comum::log_linha(QStringLiteral("[EXE] Erro ao iniciar Orçamento: %1").arg(texto_erro(e)));
            }
        });
    } else {
        try {
            exe_bridge.encerrar();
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
}

void MainApp::_encerrar_exe_definitivo() {
    try {
        exe_bridge.encerrar_forcado();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[EXE] Falha ao encerrar definitivamente: %1").arg(texto_erro(e)));
    }
}

void MainApp::_atualizar_posicao_exe() {
    if (tela_atual() != QLatin1String("orcamentopage")) return;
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
