#pragma once

#include "clinica_desktop/widgets/rotulo_nome.h"

#include <QStringList>

namespace widgets {

// The line under a patient's name that shows the alerts of the patient's medical history:
// red with the alerts' short texts, grey with a notice ("Anamnese não preenchida"), or hidden
// when there is no patient. One line that is never cut off unseen: a text too long for the
// width ends in "…" and shows whole on hover; screen readers get the whole text as the
// accessible description. The stylesheet colours it by the property "situacao"
// ("alertas" or "aviso").
class BannerAlertas : public RotuloNome {
    Q_OBJECT

public:
    explicit BannerAlertas(QWidget* parent = nullptr);

    // The red banner with these alerts (at least one).
    void mostrar_alertas(const QStringList& alertas);
    // The grey banner with a notice.
    void mostrar_aviso(const QString& texto);
    // No patient: nothing to show.
    void esconder();

    // The patient whose alerts are shown (a slug); empty when hidden.
    QString paciente() const { return m_paciente; }
    void definir_paciente(const QString& slug) { m_paciente = slug; }
    // "alertas", "aviso" or empty (hidden).
    QString situacao() const;

private:
    void aplicar(const QString& situacao, const QString& texto);
    QString m_paciente;
};

}  // namespace widgets
