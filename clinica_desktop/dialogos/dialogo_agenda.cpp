#include "clinica_desktop/dialogos/dialogo_agenda.h"

#include "ui_dialogo_agenda.h"

#include <QBoxLayout>
#include <QLabel>

namespace dialogos {

namespace {

// A label of the list: fixed height and a light grey text on the modal's dark background.
QLabel* linha(QWidget* lista, const QString& texto, int altura, double cinza) {
    auto* l = new QLabel(texto, lista);
    l->setFixedHeight(altura);
    const int c = qRound(cinza * 255);
    l->setStyleSheet(QStringLiteral("color: rgba(%1, %1, %1, 255); background: transparent;").arg(c));
    return l;
}

}  // namespace

DialogoAgenda::DialogoAgenda(QWidget* janela, const QString& paciente, const QStringList& linhas)
    : QFrame(janela), m_ui(std::make_unique<Ui::AgendaModal>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Agendamentos de %1").arg(paciente));
    m_ui->ag_modal_titulo->setText(QStringLiteral("Agendamentos de %1").arg(paciente));
    connect(m_ui->ag_modal_fechar, &QPushButton::clicked, this, &QWidget::close);

    // The lines go above the stretch that keeps them at the top.
    auto* lay = qobject_cast<QBoxLayout*>(m_ui->ag_modal_list->layout());
    int pos = 0;
    if (linhas.isEmpty())
        lay->insertWidget(pos++, linha(m_ui->ag_modal_list, QStringLiteral("(Sem agendamentos para este paciente)"), 28, 0.85));
    for (const QString& t : linhas) lay->insertWidget(pos++, linha(m_ui->ag_modal_list, t, 32, 0.95));
}

DialogoAgenda::~DialogoAgenda() = default;

void DialogoAgenda::abrir() {
    if (QWidget* janela = parentWidget(); janela && janela->isVisible()) {
        const QRect area = janela->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_agenda.cpp"
