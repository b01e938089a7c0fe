/*
 * Asks a question whose texts all come from the caller and reports the button pressed as a number.
 * After construction the caller connects `escolhido` and calls abrir(), which does not block. Both
 * buttons close the dialog before emitting, so a receiver can open another dialog without this one
 * in the way.
 */
#include "clinica_desktop/dialogos/dialogo_escolha.h"

#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_escolha.h"

namespace dialogos {

DialogoEscolha::DialogoEscolha(QWidget* janela, const QString& nome, const QString& titulo, const QString& mensagem,
                               const QString& opcao_1, const QString& opcao_2)
    : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::DialogoEscolha>()) {
    m_ui->setupUi(this);
    // Set after setupUi(), so the caller's name replaces the one given by the form.
    setObjectName(nome);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(540);
    m_ui->popup_titulo->setText(titulo);
    m_ui->escolha_msg->setText(mensagem);
    m_ui->escolha_msg->setAccessibleName(mensagem);
    m_ui->btn_escolha_1->setText(opcao_1);
    m_ui->btn_escolha_1->setAccessibleName(opcao_1);
    m_ui->btn_escolha_2->setText(opcao_2);
    m_ui->btn_escolha_2->setAccessibleName(opcao_2);
    for (QPushButton* b : {m_ui->btn_escolha_1, m_ui->btn_escolha_2}) {
        // The stylesheet's sizes first, so the fixed height wins.
        b->ensurePolished();
        b->setFixedHeight(44);
    }
    connect(m_ui->btn_escolha_1, &QPushButton::clicked, this, [this] {
        // accept() only schedules the deletion, so the object is still there for the signal.
        accept();
        Q_EMIT escolhido(1);
    });
    connect(m_ui->btn_escolha_2, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT escolhido(2);
    });
}

DialogoEscolha::~DialogoEscolha() = default;

void DialogoEscolha::abrir(int foco) {
    // Any value other than 2 selects the left button.
    QPushButton* b = foco == 2 ? m_ui->btn_escolha_2 : m_ui->btn_escolha_1;
    // Being the default as well as focused, the button also takes an Enter that no other button
    // claims. It is set before open() because QDialog picks a default button itself when shown
    // without one.
    b->setDefault(true);
    adjustSize();
    move(canto_centrado(parentWidget(), size()));
    open();
    b->setFocus();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_escolha.cpp"
