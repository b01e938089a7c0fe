#include "calculadora/linha_lista.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace calculadora {

namespace {
const QColor kCorRotulo(0, 36, 255);
// The sign shown instead of a missing icon, in the labels' colour.
const QString kEstiloSinal =
    QStringLiteral("QLabel { color: rgba(0, 36, 255, 255); background: transparent; font-size: %1px; }");
}  // namespace

QString LinhaLista::estilo_rotulos(int corpo) {
    // Text colour of the rows' labels: (0.0, 0.141, 1.0, 1).
    return QStringLiteral("QLabel#lbl_linha { color: rgba(0, 36, 255, 255); background: transparent; font-size: %1px; }")
        .arg(corpo);
}

LinhaLista::LinhaLista(const QString& texto, const QString& icone, const comum::Theme& theme,
                       int largura_inicial, QWidget* parent)
    : QWidget(parent),
      m_padding(static_cast<int>(std::lround(theme.PADDING))),
      m_spacing(static_cast<int>(std::lround(theme.SPACING))),
      m_icone(static_cast<int>(std::lround(theme.ICON))),
      m_extra(10),
      m_corpo(std::max(1, static_cast<int>(std::lround(theme.BODY)))) {
    const int corpo = m_corpo;

    m_rotulo = new QLabel(texto, this);
    m_rotulo->setObjectName(QStringLiteral("lbl_linha"));
    m_rotulo->setTextFormat(Qt::PlainText);
    m_rotulo->setWordWrap(true);
    m_rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont fonte = m_rotulo->font();
    fonte.setPixelSize(corpo);
    m_rotulo->setFont(fonte);
    // The colour and size come from the window's stylesheet (its `lbl_linha` rule): a
    // stylesheet of each row's own made every row parse and polish it again.
    QPalette paleta = m_rotulo->palette();
    paleta.setColor(QPalette::WindowText, kCorRotulo);
    m_rotulo->setPalette(paleta);
    m_rotulo->ensurePolished();

    m_botao = new comum::ImageButton(this, comum::VarianteBotao::Quelvara);
    m_botao->setObjectName(QStringLiteral("btn_linha"));
    m_botao->resize(m_icone, m_icone);
    definir_icone(icone);

    const int largura = std::max(largura_inicial, 2 * m_padding + m_spacing + m_icone + 40);
    m_largura_medida = largura_rotulo(largura);
    m_altura_rotulo = altura_texto(m_largura_medida);
    setFixedHeight(altura_linha_para(m_altura_rotulo));
    resize(largura, height());
    posicionar();
}

void LinhaLista::definir_icone(const QString& icone) {
    if (icone == m_botao->source() && (!m_botao->pixmap().isNull() || !m_botao->text().isEmpty())) return;
    m_botao->set_source(icone);
    if (m_botao->pixmap().isNull()) {
        // Without a readable picture the button would be invisible: show a plain sign instead.
        const bool remover = icone.endsWith(QStringLiteral("lixeira.png"));
        m_botao->setText(remover ? QStringLiteral("✕") : QStringLiteral("+"));
        m_botao->setAlignment(Qt::AlignCenter);
        m_botao->setStyleSheet(kEstiloSinal.arg(m_corpo));
    } else if (!m_botao->text().isEmpty()) {
        m_botao->setText(QString());
        m_botao->setStyleSheet(QString());
    }
}

void LinhaLista::mostrar(const QString& texto, const QString& icone) {
    if (m_rotulo->text() != texto) {
        m_rotulo->setText(texto);
        m_largura_medida = -1;  // wrap the new text again
    }
    definir_icone(icone);
    ajustar_altura_rotulo();
}

int LinhaLista::altura_para(const QString& texto, int largura) {
    m_rotulo->setText(texto);
    m_largura_medida = -1;
    return altura_linha_para(altura_texto(largura_rotulo(largura)));
}

int LinhaLista::largura_rotulo(int largura) const {
    const int esticavel = largura - 2 * m_padding - m_spacing - m_icone;
    return std::max(1, static_cast<int>(esticavel * 0.85));
}

int LinhaLista::altura_texto(int largura) const {
    const int h = m_rotulo->heightForWidth(largura);
    return h > 0 ? h : m_rotulo->sizeHint().height();
}

int LinhaLista::altura_linha_para(int altura_rotulo) const {
    // The label's height plus 10 dp, and never less than the icon with the top and bottom
    // padding (half of PADDING each), so the button keeps a usable size.
    return std::max(altura_rotulo + m_extra, m_icone + m_padding);
}

void LinhaLista::ajustar_altura_rotulo() {
    // Wrapping the text again is needed only when the label's width changed since it was
    // last measured.
    const int lr = largura_rotulo(width());
    if (lr != m_largura_medida) {
        m_largura_medida = lr;
        m_altura_rotulo = altura_texto(lr);
    }
    const int h = altura_linha_para(m_altura_rotulo);
    if (h != height()) setFixedHeight(h);
    posicionar();
}

void LinhaLista::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (e->oldSize().width() != e->size().width()) {
        // A new width wraps the text differently: follow it.
        ajustar_altura_rotulo();
    } else {
        posicionar();
    }
}

void LinhaLista::posicionar() {
    const int lr = largura_rotulo(width());
    const int y_rotulo = std::max(0, (height() - m_altura_rotulo) / 2);
    m_rotulo->setGeometry(m_padding, y_rotulo, lr, m_altura_rotulo);
    const int meio_padding = m_padding / 2;
    // The button keeps to the right edge; the unused part of the stretchable width lies
    // between it and the label.
    const int x_botao = std::max(m_padding + lr + m_spacing, width() - m_padding - m_icone);
    m_botao->setGeometry(x_botao, meio_padding, m_icone, std::max(1, height() - 2 * meio_padding));
}

}  // namespace calculadora

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_linha_lista.cpp"
