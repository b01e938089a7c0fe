// Clinic settings screen: the screen's own part (the clinic's form, the logo, the message
// templates) is telas::TelaConfiguracoes; here the backup part of the same screen, which the
// shell runs.

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/telas/configuracoes/tela_configuracoes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Connects the backup controls of the settings page to the MainApp methods that do the work, and
// passes the rest of the page to m_configuracoes. Widgets are looked up by object name when the
// page is wired, and again inside most handlers. A folder, typed or browsed, ends in
// usar_pasta_copias, and a chosen archive ends in restaurar_copia. Wiring finishes by filling in
// the backup folder and its summary.
const QString kTelaConfig = QStringLiteral("configpage");

using telas::apoio::ligar_botao;

}  // namespace

void MainApp::_wire_config_page() {
    if (!tela(kTelaConfig)) return;
    m_configuracoes->preparar();
    // Backups: the folder they go to (typed or browsed), a copy now, and a restore.
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_pasta_copias_procurar")), this, [this] {
        auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias"));
        const QString inicio = inp && QFileInfo(inp->text()).isDir() ? inp->text() : QDir::homePath();
        const QString escolhida =
            QFileDialog::getExistingDirectory(m_janela, QStringLiteral("Escolher a pasta das cópias"), inicio);
        // A cancelled dialog gives an empty string. It is stopped here because usar_pasta_copias
        // takes an empty path as having no backup folder.
        if (!escolhida.isEmpty() && inp) inp->setText(QDir::toNativeSeparators(escolhida));
        if (!escolhida.isEmpty()) usar_pasta_copias(escolhida);
    });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_pasta_copias_usar")), this, [this] {
        auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias"));
        if (inp) usar_pasta_copias(QDir::fromNativeSeparators(inp->text().trimmed()));
    });
    if (auto* inp = w<QLineEdit>(kTelaConfig, QStringLiteral("inp_pasta_copias")))
        connect(inp, &QLineEdit::returnPressed, this, [this, inp] { usar_pasta_copias(QDir::fromNativeSeparators(inp->text().trimmed())); });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_copia_agora")), this, [this] { fazer_copia_seguranca(); });
    ligar_botao(_w(kTelaConfig, QStringLiteral("btn_restaurar_copia")), this, [this] {
        QString inicio = storage::pasta_copias(m_base);
        if (inicio.isEmpty()) inicio = QDir::homePath();
        // A cancelled dialog passes an empty name, on which restaurar_copia returns at once.
        restaurar_copia(QFileDialog::getOpenFileName(m_janela, QStringLiteral("Restaurar cópia de segurança"), inicio,
                                                     QStringLiteral("Cópias de segurança (*.zip)")));
    });
    _atualizar_info_copias();
}

void MainApp::config_carregar_form() { m_configuracoes->carregar_form(); }
void MainApp::config_salvar_form() { m_configuracoes->salvar_form(); }
