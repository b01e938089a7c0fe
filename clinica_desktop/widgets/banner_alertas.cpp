#include "clinica_desktop/widgets/banner_alertas.h"

#include <QAccessible>
#include <QStyle>

namespace widgets {

BannerAlertas::BannerAlertas(QWidget* parent) : RotuloNome(parent) {
    setAccessibleName(QStringLiteral("Alertas da anamnese"));
    setTextFormat(Qt::PlainText);
    hide();
}

QString BannerAlertas::situacao() const { return property("situacao").toString(); }

void BannerAlertas::aplicar(const QString& situacao, const QString& texto) {
    if (property("situacao").toString() != situacao) {
        setProperty("situacao", situacao);
        // The stylesheet picks its colours by the property: apply it again.
        style()->unpolish(this);
        style()->polish(this);
    }
    const bool mudou = text() != texto;
    setText(texto);
    setAccessibleDescription(texto);
    if (mudou && isVisible()) {
        // A screen reader hears that the alerts changed (another patient, a new save).
        QAccessibleEvent ev(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&ev);
    }
    setVisible(!situacao.isEmpty());
    updateGeometry();
    update();
}

void BannerAlertas::mostrar_alertas(const QStringList& alertas) {
    aplicar(QStringLiteral("alertas"), QStringLiteral("⚠ Alertas: ") + alertas.join(QStringLiteral(" · ")));
}

void BannerAlertas::mostrar_aviso(const QString& texto) { aplicar(QStringLiteral("aviso"), texto); }

void BannerAlertas::esconder() {
    m_paciente.clear();
    aplicar(QString(), QString());
}

}  // namespace widgets

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_banner_alertas.cpp"
