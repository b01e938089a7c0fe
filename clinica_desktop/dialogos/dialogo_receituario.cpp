/*
 * Builds a prescription out of typed medicines and hands it over when the user confirms. m_itens
 * is the record; the list on screen is redrawn from it after each change, so a row number there
 * doubles as an index into the vector. Typed text passes through incluir_digitado, which checks it
 * against the patient's alerts, and then incluir, which stores it. gerar sends any pending
 * medicine down that same path before concluir emits the result and closes the dialog.
 */
#include "clinica_desktop/dialogos/dialogo_receituario.h"

#include "clinica_desktop/core/alergias.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_receituario.h"

#include <QKeyEvent>

namespace dialogos {

using documentos_pdf::Medicamento;
using documentos_pdf::Uso;

DialogoReceituario::DialogoReceituario(QWidget* janela, const QString& nome, const QStringList& alertas,
                                       const pessoa::Responsavel& responsavel)
    : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::DialogoReceituario>()),
      m_alertas(alertas) {
    m_ui->setupUi(this);
    // Closing destroys the object, so it has to be created with new, and a caller must not use its
    // pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Receituário"));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(640);
    m_ui->popup_titulo->setText(windowTitle());
    m_ui->rec_lbl_paciente->setText(QStringLiteral("Paciente: %1").arg(nome));
    // Both values go into one arg() call, so a "%2" inside the patient's name is not taken for a
    // placeholder.
    if (!responsavel.nome.trimmed().isEmpty())
        m_ui->rec_lbl_paciente->setText(QStringLiteral("Paciente: %1\nResponsável: %2")
                                            .arg(nome, documentos_pdf::texto_do_responsavel(responsavel)));
    m_ui->rec_lbl_paciente->setAccessibleName(m_ui->rec_lbl_paciente->text());
    // The patient's alerts stay in sight while the prescription is written (the form would
    // cover the window's own alert line).
    const QString texto_alertas = QStringLiteral("⚠ Alertas: ") + alertas.join(QStringLiteral(" · "));
    m_ui->rec_lbl_alertas->setText(texto_alertas);
    m_ui->rec_lbl_alertas->setAccessibleName(QStringLiteral("Alertas da anamnese"));
    m_ui->rec_lbl_alertas->setAccessibleDescription(texto_alertas);
    m_ui->rec_lbl_alertas->setVisible(!alertas.isEmpty());
    // clicked fires for the user's own clicks and not for setChecked(), so the tick forced by
    // atualizar_lista never overwrites the remembered choice; toggled would.
    connect(m_ui->rec_chk_duas_vias, &QCheckBox::clicked, this, [this](bool marcada) { m_duas_vias_marcada = marcada; });
    m_ui->rec_lbl_erro->hide();
    m_ui->rec_lbl_erro->setAccessibleName(QStringLiteral("Aviso"));
    m_ui->rec_inp_nome->setMaxLength(200);
    m_ui->rec_inp_dose->setMaxLength(80);
    m_ui->rec_inp_instrucoes->setMaxLength(600);
    for (QPushButton* b : {m_ui->rec_btn_cancelar, m_ui->rec_btn_gerar, m_ui->rec_btn_adicionar, m_ui->rec_btn_remover}) {
        // A stylesheet's own minimum height is applied at polishing, so polishing comes first or
        // it could replace the 40.
        b->ensurePolished();
        b->setMinimumHeight(40);
    }
    m_ui->rec_btn_remover->setEnabled(false);
    connect(m_ui->rec_btn_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->rec_btn_adicionar, &QPushButton::clicked, this, &DialogoReceituario::adicionar);
    connect(m_ui->rec_btn_remover, &QPushButton::clicked, this, &DialogoReceituario::remover_selecionado);
    connect(m_ui->rec_btn_gerar, &QPushButton::clicked, this, &DialogoReceituario::gerar);
    // Enter in a medicine's input adds it (instead of pressing the default button).
    for (QLineEdit* e : {m_ui->rec_inp_nome, m_ui->rec_inp_dose, m_ui->rec_inp_instrucoes})
        connect(e, &QLineEdit::returnPressed, this, &DialogoReceituario::adicionar);
    connect(m_ui->rec_lista, &QListWidget::currentRowChanged, this,
            [this](int linha) { m_ui->rec_btn_remover->setEnabled(linha >= 0); });
    atualizar_lista();
}

// Defined here because unique_ptr needs the complete Ui type, which the header only
// forward-declares.
DialogoReceituario::~DialogoReceituario() = default;

void DialogoReceituario::abrir() {
    // The size must be settled before move(), which centres the dialog by it.
    adjustSize();
    move(canto_centrado(parentWidget(), size()));
    open();
    m_ui->rec_inp_nome->setFocus();
}

// QLineEdit emits returnPressed and still lets the key travel up to the dialog, where QDialog
// would click the default button. By then adicionar has already run, so the key is swallowed here.
void DialogoReceituario::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* foco = focusWidget();
    if (enter && (foco == m_ui->rec_inp_nome || foco == m_ui->rec_inp_dose || foco == m_ui->rec_inp_instrucoes)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void DialogoReceituario::mostrar_erro(const QString& texto) {
    m_ui->rec_lbl_erro->setText(texto);
    m_ui->rec_lbl_erro->setVisible(!texto.isEmpty());
    m_ui->rec_lbl_erro->setAccessibleDescription(texto);
}

bool DialogoReceituario::adicionar() { return incluir_digitado({}); }

bool DialogoReceituario::incluir_digitado(std::function<void()> depois) {
    Medicamento m;
    m.nome = m_ui->rec_inp_nome->text().trimmed();
    m.dose = m_ui->rec_inp_dose->text().trimmed();
    m.instrucoes = m_ui->rec_inp_instrucoes->text().trimmed();
    // Index 1 is external use; anything else, even -1 for no selection, counts as internal.
    m.uso = m_ui->rec_cmb_uso->currentIndex() == 1 ? Uso::Externo : Uso::Interno;
    if (m.nome.isEmpty()) {
        mostrar_erro(QStringLiteral("Informe o nome do medicamento."));
        m_ui->rec_inp_nome->setFocus();
        return false;
    }
    const auto achado = alergias::verificar(m_alertas, m.nome);
    if (!achado) {
        incluir(m);
        if (depois) depois();
        return true;
    }
    // Asked over the form; "Não incluir" has the focus, so an Enter out of habit leaves the
    // medicine out and its name in the input.
    auto* pergunta = new DialogoEscolha(this, QStringLiteral("popup_alerta_alergia"), QStringLiteral("Alerta de alergia"),
                                        alergias::pergunta(*achado), QStringLiteral("Não incluir"),
                                        QStringLiteral("Incluir mesmo assim"));
    // The medicine and depois are captured by value because the answer may come after this
    // function has returned. Any answer but 2 leaves m_itens as it was and drops depois, so a
    // pending gerar does not finish.
    connect(pergunta, &DialogoEscolha::escolhido, this, [this, m, depois = std::move(depois)](int opcao) {
        if (opcao != 2) {
            m_ui->rec_inp_nome->setFocus();
            m_ui->rec_inp_nome->selectAll();
            return;
        }
        incluir(m);
        if (depois) depois();
    });
    pergunta->abrir(1);
    // True means only that a name was typed; the answer may still keep the medicine out.
    return true;
}

// The chosen use is not reset and carries over to the next medicine. Duplicates are not merged:
// the same name added twice gives two lines.
void DialogoReceituario::incluir(const Medicamento& m) {
    m_itens.push_back(m);
    for (QLineEdit* e : {m_ui->rec_inp_nome, m_ui->rec_inp_dose, m_ui->rec_inp_instrucoes}) e->clear();
    mostrar_erro({});
    atualizar_lista();
    m_ui->rec_inp_nome->setFocus();
}

bool DialogoReceituario::duas_vias() const { return m_ui->rec_chk_duas_vias->isChecked(); }

void DialogoReceituario::remover_selecionado() {
    const int linha = m_ui->rec_lista->currentRow();
    // With no medicines the placeholder line is row 0 while the size is 0, so 0 >= 0 returns
    // before the erase.
    if (linha < 0 || linha >= static_cast<int>(m_itens.size()) || m_itens.empty()) return;
    m_itens.erase(m_itens.begin() + linha);
    atualizar_lista();
}

// Lines must follow the order of m_itens, since remover_selecionado erases by row: removing row 1
// of three makes the old row 2 the new row 1.
void DialogoReceituario::atualizar_lista() {
    m_ui->rec_lista->clear();
    for (const Medicamento& m : m_itens) {
        QString texto = m.nome;
        if (!m.dose.isEmpty()) texto += QStringLiteral(" — ") + m.dose;
        texto += QStringLiteral("  (") + documentos_pdf::nome_do_uso(m.uso) + QStringLiteral(")");
        if (!m.instrucoes.isEmpty()) texto += QStringLiteral("\n") + m.instrucoes;
        auto* item = new QListWidgetItem(texto, m_ui->rec_lista);
        item->setToolTip(texto);
    }
    if (m_itens.empty()) {
        auto* vazio = new QListWidgetItem(QStringLiteral("Nenhum medicamento na receita."), m_ui->rec_lista);
        vazio->setFlags(Qt::ItemIsEnabled);
    }
    m_ui->rec_btn_remover->setEnabled(false);
    // An antimicrobial on the list holds the two copies; without one the tick is the user's.
    bool antimicrobiano = false;
    for (const Medicamento& m : m_itens) antimicrobiano = antimicrobiano || alergias::antimicrobiano(m.nome);
    // If the user left the box unticked, an antimicrobial ticks and locks it; removing that
    // medicine brings back the unticked, enabled box.
    m_ui->rec_chk_duas_vias->setChecked(antimicrobiano || m_duas_vias_marcada);
    m_ui->rec_chk_duas_vias->setEnabled(!antimicrobiano);
    m_ui->rec_chk_duas_vias->setToolTip(
        antimicrobiano ? QStringLiteral("Há um antimicrobiano na receita: ela sai em duas vias, a 1ª para a farmácia e a 2ª para o paciente.")
                       : QStringLiteral("Receitas de antibióticos saem em duas vias: a 1ª fica na farmácia, a 2ª com o paciente."));
}

void DialogoReceituario::gerar() {
    // A medicine typed but not yet added goes in first (after its question, if it has one).
    if (!m_ui->rec_inp_nome->text().trimmed().isEmpty()) {
        // The result can be ignored, as the name was just found not to be blank.
        incluir_digitado([this] { concluir(); });
        return;
    }
    concluir();
}

void DialogoReceituario::concluir() {
    if (m_itens.empty()) {
        mostrar_erro(QStringLiteral("Adicione ao menos um medicamento à receita."));
        m_ui->rec_inp_nome->setFocus();
        return;
    }
    // Emitted before accept(), while the dialog still exists. Receivers get a reference to
    // m_itens, so one that keeps the items must copy them.
    Q_EMIT confirmado(m_itens, duas_vias());
    accept();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_receituario.cpp"
