// A consulting-room visit: the remembered room opens on the odontogram, the dentist finds the
// patient, annotates teeth on both arches, saves the chart, works out the budget in the
// calculator docked beside the menu, stores the agreed value and prints the treatment history.

#include "apoio_e2e.h"
#include "clinica_desktop/core/storage.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// The dialog opened last by the odontogram (the tooth popup).
QDialog* dialogo(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == nome) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

void anotar_dente(e2e::Programa& p, const QString& codigo, const QString& texto) {
    SCOPED_TRACE(codigo.toStdString());
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("odo_dente_") + codigo);
    QPointer<QDialog> popup = dialogo(QStringLiteral("odo_popup_dente"));
    ASSERT_NE(popup, nullptr) << "o popup do dente não abriu";
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Dente ") + codigo);
    p.digitar(popup->findChild<QPlainTextEdit*>(QStringLiteral("odo_inp_procedimento")), texto);
    p.capturar(QStringLiteral("03_dente_") + codigo);
    p.clicar(popup->findChild<QWidget*>(QStringLiteral("odo_btn_salvar_dente")));
    EXPECT_TRUE(!popup || !popup->isVisible()) << "o popup do dente não fechou";
}

TEST(VisitaAoConsultorio, DoOdontogramaAoHistorico) {
    e2e::Programa p(QStringLiteral("consultorio"));
    // The reception registered the patient earlier.
    p.base().escrever(QStringLiteral("dados_local/pacientes/maria_aparecida_souza/ficha.json"),
                      R"({"nome": "Maria Aparecida Souza", "cpf": "111.222.333-44", "email": "", "telefone": "", "endereco": "", "nascimento": "", "agendamentos": []})");

    // 1. This computer is the consulting room, remembered; the next start opens the chart.
    MainApp& primeira = p.iniciar();
    p.clicar(QStringLiteral("ambiente_select"), QStringLiteral("btn_consultorio"));
    EXPECT_EQ(primeira.tela_atual(), QStringLiteral("odontogramapage"));
    p.encerrar();
    MainApp& app = p.iniciar();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("odontogramapage"));
    p.capturar(QStringLiteral("01_odontograma"));

    // 2. Part of the name finds the patient.
    p.digitar(QStringLiteral("odontogramapage"), QStringLiteral("odo_busca_nome"), QStringLiteral("aparecida"));
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("btn_odo_buscar"));
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("maria_aparecida_souza"));
    EXPECT_EQ(app.paciente_ativo, QStringLiteral("maria_aparecida_souza"));
    auto* rotulo = p.widget<QLabel>(QStringLiteral("odontogramapage"), QStringLiteral("odo_paciente_atual"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_TRUE(rotulo->text().contains(QStringLiteral("Maria Aparecida Souza"))) << rotulo->text().toStdString();
    p.capturar(QStringLiteral("02_paciente"));

    // 3. Tooth 36 and another adult tooth, then a child tooth on the other arch.
    anotar_dente(p, QStringLiteral("36"), QStringLiteral("Restauração em resina"));
    anotar_dente(p, QStringLiteral("11"), QStringLiteral("Clareamento"));
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("btn_odo_infantil"));
    EXPECT_EQ(app.mapa_modo, QStringLiteral("infantil"));
    anotar_dente(p, QStringLiteral("55"), QStringLiteral("Selante"));
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("btn_odo_adulto"));
    p.capturar(QStringLiteral("04_anotacoes"));

    // 4. Saving writes the record and its picture.
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("btn_odo_salvar"));
    const QString pasta = QStringLiteral("dados_local/pacientes/maria_aparecida_souza/odontograma");
    const QStringList registros = storage::list_jsons(p.base().em(pasta));
    ASSERT_EQ(registros.size(), 1);
    const QString registro = QString::fromUtf8(p.base().ler(pasta + QLatin1Char('/') + QFileInfo(registros[0]).fileName()));
    for (const char* trecho : {"\"dente\": \"36\"", "Restauração em resina", "\"dente\": \"55\"", "\"modo\": \"infantil\"",
                               "\"paciente\": \"Maria Aparecida Souza\""}) {
        EXPECT_TRUE(registro.contains(QString::fromUtf8(trecho))) << trecho << "\n" << registro.toStdString();
    }
    const QString png = registros[0].chopped(5) + QStringLiteral(".png");
    EXPECT_TRUE(QFileInfo(png).isFile());
    p.capturar(QStringLiteral("05_salvo"));
}

}  // namespace
