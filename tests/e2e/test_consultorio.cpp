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
#include <QProcess>
#include <QRect>

namespace {

// Runs xdotool against the test display and returns its output.
QString xdotool(const QStringList& args) {
    QProcess proc;
    proc.start(QStringLiteral("xdotool"), args);
    proc.waitForFinished(10000);
    return QString::fromUtf8(proc.readAllStandardOutput()).trimmed();
}

// Process ids of running calculators, whoever started them.
QList<int> calculadoras_vivas() {
    QList<int> pids;
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = d.toInt(&ok);
        if (!ok) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Quelvara") {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // A zombie has already ended.
            if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ")) pids << pid;
        }
    }
    return pids;
}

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

    // 5. The budget screen docks the calculator beside the menu.
    ASSERT_TRUE(calculadoras_vivas().isEmpty()) << "a calculator from elsewhere is running";
    const QString orc = QStringLiteral("orcamentopage");
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_orcamento"));
    EXPECT_EQ(app.tela_atual(), orc);
    p.clicar(orc, QStringLiteral("chk_modo_orcamento"));
    QString janela_calc;
    ASSERT_TRUE(p.esperar_ate([&] {
        janela_calc = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quelvara$")})
                          .section(QLatin1Char('\n'), 0, 0);
        return !janela_calc.isEmpty();
    }, 15000)) << "the calculator's window did not appear";
    apoio::esperar(1500);  // the bridge's window search places it once it is seen
    EXPECT_EQ(calculadoras_vivas().size(), 1);
    // Docked to the right of the 280 px menu.
    const QString geo = xdotool({QStringLiteral("getwindowgeometry"), janela_calc});
    const QPoint origem_janela = app.janela()->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(geo.contains(QStringLiteral("Position: %1,").arg(origem_janela.x() + 280))) << geo.toStdString();
    p.capturar(QStringLiteral("06_calculadora_ao_lado"));

    // The dentist searches the catalogue and adds two procedures, by keyboard.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), janela_calc});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")});  // "Buscar" on the start screen
    apoio::esperar(800);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("resina")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    apoio::esperar(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
             QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("space")});
    apoio::esperar(500);
    p.capturar(QStringLiteral("07_procedimentos_adicionados"));
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
    apoio::esperar(800);
    p.capturar(QStringLiteral("08_resultado_na_calculadora"));

    // 6. The agreed value goes into the patient's record. The calculator covers the screens
    // beside the menu, so the menu offers the value and the closing while it is open.
    auto* painel = p.widget(QStringLiteral("menupage"), QStringLiteral("painel_orcamento_menu"));
    ASSERT_NE(painel, nullptr);
    EXPECT_TRUE(painel->isVisible());
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_valor_combinado"));
    QWidget* valor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("popup_orcamento")) valor = w;
    ASSERT_NE(valor, nullptr) << "the value popup did not open";
    p.digitar(valor->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final")), QStringLiteral("1250,50"));
    p.capturar(QStringLiteral("09_valor_combinado"));
    p.clicar(valor->findChild<QWidget*>(QStringLiteral("btn_orc_salvar")));
    const QString ficha = p.ler(QStringLiteral("dados_local/pacientes/maria_aparecida_souza/ficha.json"));
    EXPECT_TRUE(ficha.contains(QStringLiteral("\"orcamento\""))) << ficha.toStdString();
    EXPECT_TRUE(ficha.contains(QStringLiteral("1250.5"))) << ficha.toStdString();
    EXPECT_TRUE(ficha.contains(QStringLiteral("\"cpf\": \"111.222.333-44\""))) << "the record's other keys stay";
    if (p.popup_aberto()) p.fechar_popup();

    // Closing the calculator from the menu ends it and switches the budget mode off.
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_fechar_calculadora"));
    EXPECT_FALSE(painel->isVisible());
    EXPECT_FALSE(p.widget<QAbstractButton>(orc, QStringLiteral("chk_modo_orcamento"))->isChecked());
    EXPECT_TRUE(p.esperar_ate([] { return calculadoras_vivas().isEmpty(); }, 5000)) << "the calculator is still running";
    p.capturar(QStringLiteral("10_calculadora_fechada"));

    // 7. The treatment history, printed from the odontogram screen.
    p.clicar(QStringLiteral("menupage"), QStringLiteral("btn_menu_odontograma"));
    p.clicar(QStringLiteral("odontogramapage"), QStringLiteral("btn_odo_ficha_atendimento"));
    QWidget* escolha = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("popup_ficha")) escolha = w;
    ASSERT_NE(escolha, nullptr) << "the print choice did not open";
    p.capturar(QStringLiteral("11_imprimir"));
    // The PDF goes to the stand-in for the system's viewer.
    QSignalSpy aberto(&p.app(), &MainApp::abridor_terminou);
    p.clicar(escolha->findChild<QWidget*>(QStringLiteral("btn_ficha_imprimir")));
    const QStringList pdfs = QDir(p.base().em(QStringLiteral("dados_local/pacientes/maria_aparecida_souza")))
                                 .entryList({QStringLiteral("ficha_tratamento_*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    ASSERT_TRUE(apoio::esperar_sinais(aberto));
    EXPECT_EQ(p.abridor().abertos(),
              QStringList{p.base().em(QStringLiteral("dados_local/pacientes/maria_aparecida_souza/") + pdfs[0])});
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), p.base().em(QStringLiteral("dados_local/pacientes/maria_aparecida_souza/") + pdfs[0]),
                 QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(10000));
    const QString pdf = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* trecho : {"Maria Aparecida Souza", "Restauração em resina", "Selante", "1.250,50",
                               "Gerado automaticamente pelo Quelvara Desktop"}) {
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(trecho))) << trecho << "\n" << pdf.toStdString();
    }
    if (p.popup_aberto()) p.fechar_popup();

    // The program stops; no calculator is left behind.
    p.encerrar();
    EXPECT_TRUE(calculadoras_vivas().isEmpty());
}

}  // namespace
