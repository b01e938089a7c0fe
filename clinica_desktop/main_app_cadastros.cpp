// The patient registry's slots: the screen itself is telas::TelaCadastros.

#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/cadastros/tela_cadastros.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>

void MainApp::cad_buscar() { m_cadastros->buscar(); }
void MainApp::cad_atualizar_lista() { m_cadastros->buscar(); }
void MainApp::cad_limpar() { m_cadastros->limpar(); }
void MainApp::cad_abrir_pasta() { m_cadastros->abrir_pasta(); }
void MainApp::cad_selecionar_paciente(const QString& nome_slug) { m_cadastros->selecionar_paciente(nome_slug); }
void MainApp::_apply_cadastros_footer() { m_cadastros->aplicar_rodape(); }
void MainApp::_cad_verificar_rodape() const { m_cadastros->verificar_rodape(); }

bool MainApp::tela_construida(const QString& nome) const {
    const QWidget* t = buscar_tela(nome);
    return t && !m_layouts->pendente(t);
}

bool MainApp::desenhar_odontograma(const QString& arquivo) {
    const QString odo = QStringLiteral("odontogramapage");
    QWidget* tela_odo = tela(odo);
    QWidget* mapa = tela_odo ? _w(odo, QStringLiteral("mapa_area")) : nullptr;
    if (!mapa) return false;
    // A chart screen never shown (the reception exports from the registry) has never been laid
    // out: for the picture it is brought in at the window's size, fitted, and the screen in view
    // put back. The window's painting is not held meanwhile: a widget whose updates are off
    // renders nothing, and the picture came out empty.
    QWidget* em_vista = sm ? sm->currentWidget() : nullptr;
    const bool trocar = em_vista && em_vista != tela_odo && m_janela && m_janela->isVisible();
    const QPointer<QWidget> foco = QApplication::focusWidget();
    if (trocar) {
        const QSignalBlocker sem_aviso(sm);
        sm->setCurrentWidget(tela_odo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        _reposition_all();
    }
    auto mostrar_pontos = [this](bool v) { toggle_hotspots(v); };
    const bool ok = storage::snapshot_png(mapa, _w(odo, QStringLiteral("overlay_container")), arquivo, false,
                                          mostrar_pontos);
    if (trocar) {
        const QSignalBlocker sem_aviso(sm);
        sm->setCurrentWidget(em_vista);
        if (foco) foco->setFocus();
    }
    return ok;
}
