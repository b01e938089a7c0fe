// The WhatsApp message templates on the settings screen: their editors, "Restaurar padrão",
// and their reading and saving with the rest of the settings.

#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/main_app.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

// ---- the templates on the settings screen --------------------------------------------------

namespace {

const QString kTelaModelos = QStringLiteral("configpage");

// The settings screen's editor of each template.
struct EditorModelo {
    const char* id;
    QString mensagens::Modelos::*texto;
};
constexpr EditorModelo kEditoresModelos[] = {
    {"inp_msg_confirmacao", &mensagens::Modelos::confirmacao},
    {"inp_msg_confirmacao_responsavel", &mensagens::Modelos::confirmacao_responsavel},
    {"inp_msg_aniversario", &mensagens::Modelos::aniversario},
    {"inp_msg_aniversario_responsavel", &mensagens::Modelos::aniversario_responsavel},
};

}  // namespace

void MainApp::_config_ligar_mensagens() {
    if (auto* marcadores = w<QLabel>(kTelaModelos, QStringLiteral("lbl_msg_marcadores"))) {
        marcadores->setText(QStringLiteral("Marcadores que o programa preenche: %1. "
                                           "{data} e {hora} são os da consulta; {idade} é a idade que o paciente completa; "
                                           "{responsavel} é o primeiro nome do responsável, nas mensagens que vão para ele.")
                                .arg(mensagens::marcadores().join(QStringLiteral(", "))));
    }
    if (auto* padrao = qobject_cast<QAbstractButton*>(_w(kTelaModelos, QStringLiteral("btn_msg_padrao")))) {
        connect(padrao, &QAbstractButton::clicked, this, [this] {
            const auto p = mensagens::padrao();
            for (const EditorModelo& e : kEditoresModelos)
                if (auto* edit = w<QPlainTextEdit>(kTelaModelos, QString::fromLatin1(e.id))) edit->setPlainText(p.*e.texto);
        });
    }
}

void MainApp::_config_carregar_mensagens() {
    const auto m = m_dados->modelos_de_mensagem();
    for (const EditorModelo& e : kEditoresModelos)
        if (auto* edit = w<QPlainTextEdit>(kTelaModelos, QString::fromLatin1(e.id))) edit->setPlainText(m.*e.texto);
}

void MainApp::_config_salvar_mensagens() {
    // A template missing from the layout keeps what the file holds.
    mensagens::Modelos novo = m_dados->modelos_de_mensagem();
    bool algum = false;
    for (const EditorModelo& e : kEditoresModelos) {
        if (auto* edit = w<QPlainTextEdit>(kTelaModelos, QString::fromLatin1(e.id))) {
            novo.*e.texto = edit->toPlainText();
            algum = true;
        }
    }
    if (!algum) return;
    const auto gravado = mensagens::gravar(mensagens::caminho(m_base), novo);
    // An emptied text shows its default again, as saved.
    for (const EditorModelo& e : kEditoresModelos) {
        auto* edit = w<QPlainTextEdit>(kTelaModelos, QString::fromLatin1(e.id));
        if (edit && edit->toPlainText() != gravado.*e.texto) edit->setPlainText(gravado.*e.texto);
    }
}
