/*
 * Shows a patient's anamnesis as a form and hands the edited answers back through a signal. The
 * constructor fills the widgets from the given record, with one grid row per question, and keeps
 * pointers to each row's inputs in m_linhas. Saving reads those inputs back with valor() and emits
 * confirmado, which by itself neither stores anything nor closes the window. Closing has to go
 * through fechar(), because reject() does nothing until that method has set m_pode_fechar.
 */
#include "clinica_desktop/dialogos/dialogo_anamnese.h"

#include "ui_dialogo_anamnese.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace dialogos {

// A text that does not parse as an ISO date is returned unchanged, so the user still sees what was
// stored; "2025-03-05T14:30:00" becomes "05/03/2025 14:30".
QString data_hora_legivel(const QString& iso) {
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : iso;
}

// setupUi has to run first, since every later step uses the widgets it creates. The dialog deletes
// itself on close, so a caller must not keep using its pointer after that.
DialogoAnamnese::DialogoAnamnese(QWidget* janela, const QString& nome, const anamnese::Anamnese& atual)
    : QDialog(janela), m_ui(std::make_unique<Ui::DialogoAnamnese>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Only its buttons close it (no close button on the title bar).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Anamnese: %1").arg(nome));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setMinimumSize(640, 420);
    // Tall enough for every question without scrolling when the screen allows it.
    int largura = 920;
    int altura = 880;
    if (janela && janela->screen()) {
        // The margins leave room for the window frame: on a free area of 1280 by 720 the size
        // becomes 920 by 640.
        const QRect livre = janela->screen()->availableGeometry();
        largura = std::min(largura, livre.width() - 40);
        altura = std::min(altura, livre.height() - 80);
    }
    // On a very small screen the subtraction can fall below the minimum size, so the minimum wins:
    // a free height of 480 gives 400, raised to 420.
    resize(std::max(largura, 640), std::max(altura, 420));
    m_ui->lbl_anm_paciente->setText(QStringLiteral("Anamnese de %1").arg(nome));
    m_ui->lbl_anm_atualizada->setText(
        !atual.preenchida ? QStringLiteral("Ainda não preenchida. Perguntas sem resposta ficam em branco.")
        : atual.atualizado_em.isEmpty()
            ? QStringLiteral("Preenchida anteriormente.")
            : QStringLiteral("Atualizada em %1.").arg(data_hora_legivel(atual.atualizado_em)));
    montar_linhas(atual);
    m_ui->inp_anm_observacoes->setPlainText(atual.observacoes);
    m_ui->chk_anm_observacoes_alerta->setChecked(atual.observacoes_alerta);

    connect(m_ui->btn_anm_cancelar, &QPushButton::clicked, this, &DialogoAnamnese::fechar);
    // The answers are collected at the moment of the click, so each click on save emits the
    // current state of the form.
    connect(m_ui->btn_anm_salvar, &QPushButton::clicked, this, [this] { Q_EMIT confirmado(valor()); });
}

// Defined here, where Ui::DialogoAnamnese is a complete type, as the unique_ptr needs in order to
// delete it.
DialogoAnamnese::~DialogoAnamnese() = default;

// Question, answer and grid row share the index i, and valor() relies on the same order when it
// reads m_linhas back. Inserting or reordering rows here without keeping that match would attach
// answers to the wrong questions.
void DialogoAnamnese::montar_linhas(const anamnese::Anamnese& atual) {
    auto* grade = m_ui->grade_anm;
    auto* pai = m_ui->anm_perguntas;
    const auto& perguntas = anamnese::perguntas();
    QWidget* anterior = nullptr;
    for (size_t i = 0; i < perguntas.size(); ++i) {
        const auto& p = perguntas[i];
        const QString id = QString::fromLatin1(p.id);
        const anamnese::Resposta& r = atual.respostas.at(i);
        const int row = static_cast<int>(i);

        auto* texto = new QLabel(p.texto, pai);
        texto->setObjectName(QStringLiteral("lbl_anm_") + id);
        texto->setWordWrap(true);
        if (p.alerta_se_sim) {
            texto->setProperty("pergunta_alerta", true);
            texto->setToolTip(QStringLiteral("Um “Sim” aqui aparece como alerta para o dentista."));
        }

        Linha l;
        auto* sim = new QRadioButton(QStringLiteral("Sim"), pai);
        auto* nao = new QRadioButton(QStringLiteral("Não"), pai);
        // Not exclusive: a second click clears the answer (a question left unanswered).
        for (QRadioButton* b : {sim, nao}) b->setAutoExclusive(false);
        sim->setObjectName(QStringLiteral("anm_sim_") + id);
        nao->setObjectName(QStringLiteral("anm_nao_") + id);
        sim->setAccessibleName(QStringLiteral("%1 Sim").arg(p.texto));
        nao->setAccessibleName(QStringLiteral("%1 Não").arg(p.texto));
        // An unanswered question has no value in r.sim, so both buttons start unchecked; "no" is a
        // stored false and checks only the second.
        sim->setChecked(r.sim.has_value() && *r.sim);
        nao->setChecked(r.sim.has_value() && !*r.sim);
        // With auto-exclusion off, these two connections keep "Sim" and "Não" from being checked
        // together. Unchecking the other button fires its own toggled(false), which both handlers
        // ignore, so they do not call each other in a loop.
        connect(sim, &QRadioButton::toggled, nao, [nao](bool marcado) {
            if (marcado) nao->setChecked(false);
        });
        connect(nao, &QRadioButton::toggled, sim, [sim](bool marcado) {
            if (marcado) sim->setChecked(false);
        });

        auto* obs = new QLineEdit(r.obs, pai);
        obs->setObjectName(QStringLiteral("anm_obs_") + id);
        obs->setPlaceholderText(QStringLiteral("Observação"));
        obs->setAccessibleName(QStringLiteral("Observação: %1").arg(p.rotulo));
        obs->setMinimumWidth(180);

        auto* alerta = new QCheckBox(QStringLiteral("Alerta"), pai);
        alerta->setObjectName(QStringLiteral("anm_alerta_") + id);
        alerta->setAccessibleName(QStringLiteral("Mostrar a observação como alerta: %1").arg(p.rotulo));
        alerta->setToolTip(QStringLiteral("Mostrar esta observação como alerta para o dentista"));
        alerta->setChecked(r.obs_alerta);

        grade->addWidget(texto, row, 0);
        grade->addWidget(sim, row, 1);
        grade->addWidget(nao, row, 2);
        grade->addWidget(obs, row, 3);
        grade->addWidget(alerta, row, 4);

        // Chains the inputs across each row and then on to the next row, with `anterior` carrying
        // the last widget from one question to the following one.
        for (QWidget* w : {static_cast<QWidget*>(sim), static_cast<QWidget*>(nao), static_cast<QWidget*>(obs),
                           static_cast<QWidget*>(alerta)}) {
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
        // The row only borrows these pointers; the widgets belong to their parent `pai`.
        l.sim = sim;
        l.nao = nao;
        l.obs = obs;
        l.alerta = alerta;
        m_linhas.push_back(l);
    }
    grade->setColumnStretch(0, 3);
    grade->setColumnStretch(3, 2);
    // With no questions there is no last input to continue from, and the tab order of the form is
    // left as it was.
    if (anterior) {
        setTabOrder(anterior, m_ui->inp_anm_observacoes);
        setTabOrder(m_ui->inp_anm_observacoes, m_ui->chk_anm_observacoes_alerta);
        setTabOrder(m_ui->chk_anm_observacoes_alerta, m_ui->btn_anm_cancelar);
        setTabOrder(m_ui->btn_anm_cancelar, m_ui->btn_anm_salvar);
    }
}

// Builds a fresh record from the widgets and marks it as filled in, even when every question is
// blank. It does not set atualizado_em, so the update time must come from whoever stores the
// result.
anamnese::Anamnese DialogoAnamnese::valor() const {
    anamnese::Anamnese a;
    a.preenchida = true;
    for (size_t i = 0; i < m_linhas.size() && i < a.respostas.size(); ++i) {
        const Linha& l = m_linhas[i];
        anamnese::Resposta& r = a.respostas[i];
        // When neither button is checked r.sim is not assigned, which keeps "unanswered" distinct
        // from "no".
        if (l.sim->isChecked())
            r.sim = true;
        else if (l.nao->isChecked())
            r.sim = false;
        r.obs = l.obs->text().trimmed();
        r.obs_alerta = l.alerta->isChecked();
    }
    a.observacoes = m_ui->inp_anm_observacoes->toPlainText().trimmed();
    a.observacoes_alerta = m_ui->chk_anm_observacoes_alerta->isChecked();
    return a;
}

void DialogoAnamnese::abrir() {
    show();
    if (!m_linhas.empty()) m_linhas.front().sim->setFocus();
}

// The flag must be set before close(), because QDialog handles the close event of a visible dialog
// by calling reject() and ignores the event if the dialog stays visible.
void DialogoAnamnese::fechar() {
    m_pode_fechar = true;
    close();
}

// Esc and a close request from the window system also arrive here, and without the flag they are
// dropped, so typed answers are not lost by accident.
void DialogoAnamnese::reject() {
    if (m_pode_fechar) QDialog::reject();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_anamnese.cpp"
