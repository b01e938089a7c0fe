// The system's opener for files and folders. It is started and never waited for: on a desktop
// xdg-open does not recognise, it runs the viewer itself and ends only when the viewer is
// closed, and the window must not freeze meanwhile. Its end is watched on another thread and
// brought back here, so a failure (no application for a PDF) can still be told.

#include "clinica_desktop/main_app.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "comum/log.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

struct MainApp::DestinoAbridor {
    std::mutex trava;
    MainApp* app = nullptr;
};

bool MainApp::_abrir_com_sistema(const QString& caminho, std::function<void(const QString& erro, bool iniciou)> ao_falhar) {
    if (!_destino_abridor) {
        _destino_abridor = std::make_shared<DestinoAbridor>();
        _destino_abridor->app = this;
    }
    // The report crosses to this thread through the event queue, and only while this object
    // lives; an event already queued is dropped by Qt when the object goes.
    auto ao_terminar = [destino = _destino_abridor, caminho, ao_falhar](const QString& falha) {
        const std::lock_guard<std::mutex> guarda(destino->trava);
        if (!destino->app) return;
        MainApp* app = destino->app;
        QMetaObject::invokeMethod(
            app,
            [app, caminho, falha, ao_falhar] {
                if (!falha.isEmpty() && ao_falhar) ao_falhar(falha, true);
                Q_EMIT app->abridor_terminou(caminho, falha.isEmpty());
            },
            Qt::QueuedConnection);
    };
    try {
        storage::open_in_explorer(caminho, _abridor, ao_terminar);
    } catch (const std::exception& e) {
        if (ao_falhar) ao_falhar(QString::fromUtf8(e.what()), false);
        Q_EMIT abridor_terminou(caminho, false);
        return false;
    }
    return true;
}

void MainApp::_avisar_arquivo_nao_aberto(const QString& titulo, const QString& arquivo, bool oferecer_pasta) {
    const QString mensagem =
        QStringLiteral("O arquivo foi salvo, mas nenhum aplicativo deste computador conseguiu abri-lo.\n"
                       "Ele está em:\n%1")
            .arg(dialogos::caminho_para_mensagem(arquivo));
    if (!oferecer_pasta) {
        // The opener itself is missing: it could not open the folder either.
        _alert(titulo, mensagem);
        return;
    }
    const QString pasta = QFileInfo(arquivo).absolutePath();
    dialogos::alerta_com_acao(m_janela, titulo, mensagem, QStringLiteral("Abrir pasta"), [this, titulo, pasta] {
        _abrir_com_sistema(pasta, [this, titulo, pasta](const QString& erro, bool) {
            comum::log_linha(QStringLiteral("[POPUP] Falha ao abrir pasta: %1").arg(erro));
            _alert(titulo, QStringLiteral("Não foi possível abrir a pasta:\n%1").arg(dialogos::caminho_para_mensagem(pasta)));
        });
    });
}

void MainApp::_soltar_abridores() {
    if (!_destino_abridor) return;
    const std::lock_guard<std::mutex> guarda(_destino_abridor->trava);
    _destino_abridor->app = nullptr;
}
