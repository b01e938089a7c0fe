// The medical history on the real program: the dentist fills in the patient's anamnese from
// the chart, and its alerts show in red under the patient's name on the chart, the agenda and
// the registry, whole on hover when the line is too short for them.

#include "apoio_e2e.h"
#include "clinica_desktop/widgets/banner_alertas.h"

#include <QCheckBox>
#include <QDialog>
#include <QPointer>

namespace {

const QString kOdo = QStringLiteral("odontogramapage");
const QString kFicha = QStringLiteral("dados_local/pacientes/maria_aparecida_souza/ficha.json");

QDialog* dialogo(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == nome) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

template <typename T = QWidget>
T* filho(QWidget* pai, const QString& id) {
    T* w = pai ? pai->findChild<T*>(id) : nullptr;
    EXPECT_NE(w, nullptr) << "sem " << id.toStdString();
    return w;
}

}  // namespace

TEST(AnamneseNaTela, AlertaAparecePeloPacienteAtual) {
    e2e::Programa p(QStringLiteral("anamnese"));
    p.base().escrever(kFicha, R"({"nome": "Maria Aparecida Souza", "cpf": "111.222.333-44", "agendamentos": []})");
    p.base().escrever(QStringLiteral("dados_local/pacientes/joao_pedro/ficha.json"), R"({"nome": "João Pedro"})");

    MainApp& app = p.iniciar();
    p.clicar(QStringLiteral("ambiente_select"), QStringLiteral("btn_consultorio"));
    ASSERT_EQ(app.tela_atual(), kOdo);

    // No patient yet: no line; the button says what is missing.
    auto* faixa = p.widget<widgets::BannerAlertas>(kOdo, QStringLiteral("odo_alertas"));
    ASSERT_NE(faixa, nullptr);
    EXPECT_FALSE(faixa->isVisible());
    p.clicar(kOdo, QStringLiteral("btn_odo_anamnese"));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Selecione um paciente"))) << p.texto_popup().toStdString();
    p.fechar_popup();

    // The patient found: a record without a medical history says so, in grey.
    p.digitar(kOdo, QStringLiteral("odo_busca_nome"), QStringLiteral("aparecida"));
    p.clicar(kOdo, QStringLiteral("btn_odo_buscar"));
    ASSERT_EQ(app._odo_paciente_atual, QStringLiteral("maria_aparecida_souza"));
    EXPECT_TRUE(faixa->isVisible());
    EXPECT_EQ(faixa->situacao(), QStringLiteral("aviso"));
    EXPECT_EQ(faixa->text(), QStringLiteral("Anamnese não preenchida"));
    p.capturar(QStringLiteral("01_nao_preenchida"));

    // The dentist fills it in.
    p.clicar(kOdo, QStringLiteral("btn_odo_anamnese"));
    QPointer<QDialog> d = dialogo(QStringLiteral("popup_anamnese"));
    ASSERT_NE(d, nullptr) << "a anamnese não abriu";
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Anamnese: Maria Aparecida Souza"));
    p.clicar(filho(d, QStringLiteral("anm_sim_alergia_medicamentos")));
    p.digitar(filho(d, QStringLiteral("anm_obs_alergia_medicamentos")), QStringLiteral("Penicilina"));
    p.clicar(filho(d, QStringLiteral("anm_sim_gestante")));
    p.clicar(filho(d, QStringLiteral("anm_nao_diabetes")));
    // A second click on the chosen answer clears it.
    p.clicar(filho(d, QStringLiteral("anm_sim_fumante")));
    p.clicar(filho(d, QStringLiteral("anm_sim_fumante")));
    p.capturar(QStringLiteral("02_dialogo"));
    p.clicar(filho(d, QStringLiteral("btn_anm_salvar")));
    EXPECT_TRUE(p.esperar_ate([&] { return !d || !d->isVisible(); }, 2000)) << "a anamnese não fechou";

    const QString ficha = p.ler(kFicha);
    EXPECT_TRUE(ficha.contains(QStringLiteral("\"anamnese\""))) << ficha.toStdString();
    EXPECT_TRUE(ficha.contains(QStringLiteral("\"cpf\": \"111.222.333-44\""))) << ficha.toStdString();
    EXPECT_TRUE(ficha.contains(QStringLiteral("\"fumante\": {\n        \"resposta\": null"))) << ficha.toStdString();

    // The alerts, in red, under the patient's name, for screen readers too.
    EXPECT_EQ(faixa->situacao(), QStringLiteral("alertas"));
    EXPECT_EQ(faixa->text(), QStringLiteral("⚠ Alertas: Alergia a medicamentos: Penicilina · Gestante"));
    EXPECT_EQ(faixa->accessibleDescription(), faixa->text());
    EXPECT_FALSE(faixa->accessibleName().isEmpty());
    EXPECT_TRUE(p.esperar_ate([&] { return p.popup_aberto() != nullptr; }, 2000));
    EXPECT_TRUE(p.texto_popup().contains(QStringLiteral("Anamnese salva."))) << p.texto_popup().toStdString();
    p.capturar(QStringLiteral("03_alertas_no_odontograma"));
    p.fechar_popup();

    // Another patient: the line follows the current patient.
    p.digitar(kOdo, QStringLiteral("odo_busca_nome"), QStringLiteral("joao"));
    p.clicar(kOdo, QStringLiteral("btn_odo_buscar"));
    EXPECT_EQ(faixa->text(), QStringLiteral("Anamnese não preenchida"));
    p.digitar(kOdo, QStringLiteral("odo_busca_nome"), QStringLiteral("aparecida"));
    p.clicar(kOdo, QStringLiteral("btn_odo_buscar"));
    EXPECT_EQ(faixa->situacao(), QStringLiteral("alertas"));

    // Too long for the line: shortened with "…", whole in the text that hover and screen
    // readers give.
    const QString longa = QStringLiteral(
        "Desmaiou após a anestesia em 2019, precisou de atendimento de urgência; levar o caso ao médico antes de "
        "qualquer procedimento com vasoconstritor");
    d = nullptr;
    p.clicar(kOdo, QStringLiteral("btn_odo_anamnese"));
    d = dialogo(QStringLiteral("popup_anamnese"));
    ASSERT_NE(d, nullptr);
    p.clicar(filho(d, QStringLiteral("anm_sim_reacao_anestesia")));
    p.digitar(filho(d, QStringLiteral("anm_obs_reacao_anestesia")), longa);
    p.clicar(filho(d, QStringLiteral("btn_anm_salvar")));
    EXPECT_TRUE(p.esperar_ate([&] { return !d || !d->isVisible(); }, 2000));
    p.esperar_ate([&] { return p.popup_aberto() != nullptr; }, 2000);
    if (p.popup_aberto()) p.fechar_popup();
    EXPECT_TRUE(faixa->text().endsWith(QStringLiteral("Reação anterior à anestesia: ") + longa)) << faixa->text().toStdString();
    EXPECT_TRUE(faixa->cortado());
    EXPECT_TRUE(faixa->texto_visivel().endsWith(QStringLiteral("…")));
    EXPECT_LE(faixa->geometry().right(), faixa->parentWidget()->width());
    p.capturar(QStringLiteral("04_alerta_longo"));

    // The registry and the agenda show the same line for their patient.
    app.mudar_tela(QStringLiteral("cadastrospage"));
    app.cad_selecionar_paciente(QStringLiteral("maria_aparecida_souza"));
    auto* cad = p.widget<widgets::BannerAlertas>(QStringLiteral("cadastrospage"), QStringLiteral("cad_alertas"));
    ASSERT_NE(cad, nullptr);
    EXPECT_TRUE(cad->isVisible());
    EXPECT_EQ(cad->text(), faixa->text());
    p.capturar(QStringLiteral("05_cadastros"));

    app.mudar_tela(QStringLiteral("agendapage"));
    app._ag_select_paciente(QStringLiteral("maria_aparecida_souza"));
    auto* ag = p.widget<widgets::BannerAlertas>(QStringLiteral("agendapage"), QStringLiteral("ag_alertas"));
    ASSERT_NE(ag, nullptr);
    EXPECT_TRUE(ag->isVisible());
    EXPECT_EQ(ag->text(), faixa->text());
    p.capturar(QStringLiteral("06_agenda"));
    app.ag_limpar_selecao();
    EXPECT_FALSE(ag->isVisible());
}
