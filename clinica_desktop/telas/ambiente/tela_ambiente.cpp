/*
 * Fills the environment screen and turns its clicks into signals, leaving the actual change of
 * environment or folder to whoever is connected to them. preparar may run many times: it reloads
 * the rooms and the "Lembrar" box from the preferences, then hands over to mostrar_pasta_dados for
 * the folder part. Widgets are looked up by id at each use, and one that is missing is skipped.
 * Since the widgets outlive each run, a dynamic property on each button records that it is already
 * connected.
 */
#include "clinica_desktop/telas/ambiente/tela_ambiente.h"

#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <exception>
#include <functional>
#include <utility>

namespace telas {

namespace {

const QString kAmbiente = QStringLiteral("ambiente_select");

QString nativo(const QString& p) { return QDir::toNativeSeparators(p); }

// Connects a button once, however often its screen's set-up runs.
void ligar_uma_vez(QAbstractButton* b, QObject* contexto, std::function<void()> f) {
    // The mark lives on the button itself, so a rebuilt button gets connected again while a
    // surviving one does not. Without it, a second preparar would make one click open the folder
    // dialog twice.
    if (!b || b->property("_ligado_pasta").toBool()) return;
    b->setProperty("_ligado_pasta", true);
    QObject::connect(b, &QAbstractButton::clicked, contexto, [f = std::move(f)] {
        // Qt does not support exceptions leaving a slot, so they end here as a log line.
        try {
            f();
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[DADOS] %1").arg(QString::fromUtf8(e.what())));
        }
    });
}

}  // namespace

TelaAmbiente::TelaAmbiente(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

// Gives null both when the id is not found and when the widget is of another type, so callers test
// the result.
template <typename T>
T* TelaAmbiente::widget(const QString& id) const {
    return qobject_cast<T*>(m_ctx._w(kAmbiente, id));
}

void TelaAmbiente::preparar() {
    if (!m_ctx.tela(kAmbiente)) return;

    QStringList salas;
    // These defaults stand if reading throws. When only the second read fails, the rooms already
    // loaded are kept.
    bool lembrar_ultimo = true;
    try {
        salas = app_prefs::get_consultorios(m_ctx.base());
        lembrar_ultimo = app_prefs::get_remember_last(m_ctx.base());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
    }
    // The list is never left empty, so there is a room to choose even without preferences.
    if (salas.isEmpty()) salas = {QStringLiteral("sala 1")};

    if (auto* spn = widget<QComboBox>(QStringLiteral("spn_sala"))) {
        // Refilling goes through clear and addItems, which would announce passing selections. The
        // first room ends up selected on every run, whatever was chosen before.
        const QSignalBlocker bloqueio(spn);
        spn->clear();
        spn->addItems(salas);
        spn->setCurrentText(salas.value(0, QStringLiteral("sala 1")));
    }
    if (auto* chk = widget<QAbstractButton>(QStringLiteral("chk_lembrar"))) {
        {
            // From the second run on, toggled is already connected to lembrar. Unblocked,
            // setChecked could write a preference nobody changed: after a failed read, the default
            // true would replace a stored false.
            const QSignalBlocker bloqueio(chk);
            chk->setChecked(lembrar_ultimo);
        }
        if (!chk->property("_ligado_amb").toBool()) {
            chk->setProperty("_ligado_amb", true);
            connect(chk, &QAbstractButton::toggled, this,
                    [this](bool ativo) { lembrar(ativo); });
        }
    }
    if (auto* btn = widget<QAbstractButton>(QStringLiteral("btn_recepcao"))) {
        if (!btn->property("_ligado_amb").toBool()) {
            btn->setProperty("_ligado_amb", true);
            connect(btn, &QAbstractButton::clicked, this, [this] { emit recepcao_escolhida(); });
        }
    }
    if (auto* btn = widget<QAbstractButton>(QStringLiteral("btn_consultorio"))) {
        if (!btn->property("_ligado_amb").toBool()) {
            btn->setProperty("_ligado_amb", true);
            connect(btn, &QAbstractButton::clicked, this, [this] {
                // Read at the click, so the signal carries the room selected then, not the one
                // from set-up.
                auto* spn = widget<QComboBox>(QStringLiteral("spn_sala"));
                emit consultorio_escolhido(spn ? spn->currentText() : QStringLiteral("sala 1"));
            });
        }
    }
    mostrar_pasta_dados();
}

void TelaAmbiente::mostrar_pasta_dados() {
    const storage::RaizDados raiz = storage::raiz_dados(m_ctx.base());
    // Replaces text typed but not yet applied, since the field restarts from the folder in use.
    if (auto* inp = widget<QLineEdit>(QStringLiteral("inp_pasta_dados"))) inp->setText(nativo(raiz.caminho));
    if (auto* info = widget<QLabel>(QStringLiteral("lbl_pasta_dados_info"))) {
        QString texto;
        if (raiz.modo == storage::ModoDados::PastaEscolhida)
            texto = QFileInfo(raiz.caminho).isDir()
                        ? QStringLiteral("Em uso: pasta escolhida neste computador.")
                        : QStringLiteral("A pasta escolhida não está acessível: verifique a rede ou escolha outra.");
        else
            texto = QStringLiteral("Em uso: pasta padrão deste computador. Para usar os dados da recepção em "
                                   "um consultório, escolha aqui a mesma pasta compartilhada em todos os computadores.");
        info->setText(texto);
    }
    // Going back to the default folder only makes sense while another one is in use.
    if (auto* padrao = widget<QAbstractButton>(QStringLiteral("btn_pasta_dados_padrao")))
        padrao->setVisible(raiz.modo == storage::ModoDados::PastaEscolhida);

    ligar_uma_vez(widget<QAbstractButton>(QStringLiteral("btn_pasta_dados_procurar")), this, [this] {
        auto* inp = widget<QLineEdit>(QStringLiteral("inp_pasta_dados"));
        // The dialog opens at the typed folder if it exists, else at the home folder.
        const QString inicio = inp && QFileInfo(inp->text()).isDir() ? inp->text() : QDir::homePath();
        const QString escolhida = QFileDialog::getExistingDirectory(m_ctx.janela(), QStringLiteral("Escolher a pasta de dados"), inicio);
        // Cancelling returns an empty string and leaves the field alone. A choice only fills the
        // field; nothing is emitted until "btn_pasta_dados_usar" is clicked.
        if (!escolhida.isEmpty() && inp) inp->setText(nativo(escolhida));
    });
    ligar_uma_vez(widget<QAbstractButton>(QStringLiteral("btn_pasta_dados_usar")), this, [this] {
        auto* inp = widget<QLineEdit>(QStringLiteral("inp_pasta_dados"));
        // Undoes nativo: on Windows, " D:\dados " is emitted as "D:/dados". A blank field emits an
        // empty string, the same request as the default-folder button.
        if (inp) emit pasta_dados_escolhida(QDir::fromNativeSeparators(inp->text().trimmed()));
    });
    ligar_uma_vez(widget<QAbstractButton>(QStringLiteral("btn_pasta_dados_padrao")), this,
                  [this] { emit pasta_dados_escolhida(QString()); });
}

void TelaAmbiente::lembrar(bool ativo) {
    try {
        // The success line is logged only if this write did not throw. On failure the box stays as
        // ticked until preparar reads the preference again.
        app_prefs::set_remember_last(m_ctx.base(), ativo);
        comum::log_linha(QStringLiteral("[PREFS] lembrar ambiente = %1")
                             .arg(ativo ? QStringLiteral("True") : QStringLiteral("False")));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] erro ao salvar lembrar ambiente: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace telas
