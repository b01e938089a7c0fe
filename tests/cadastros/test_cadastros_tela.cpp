// The registry screen driven through its layout: search, selection and record list,
// clearing, the footer, and exporting a record to the odontogram PDF.

#include "../agenda/tela_teste.h"
#include "acessivel.h"
#include "leitor_pdf.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/telas/cadastros/tela_cadastros.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kTela = QStringLiteral("cadastrospage");

struct Cadastros : AppTeste {
    QLineEdit* campo(const char* id) { return app.w<QLineEdit>(kTela, QString::fromLatin1(id)); }
    QWidget* wid(const char* id) { return app._w(kTela, QString::fromLatin1(id)); }
    QString texto(const char* id) { return app.w<QLabel>(kTela, QString::fromLatin1(id))->text(); }
    QString pac(const QString& rel) { return QStringLiteral("dados_local/pacientes/") + rel; }
    QPushButton* botao(const char* lista, int i) {
        return AppTeste::filhos(wid(lista)).value(i);
    }
};

TEST(CadastrosTela, BuscaPelosCamposESelecaoListaAtendimentos) {
    Cadastros t;
    t.base.escrever(t.pac("maria_jose_santos/ficha.json"), R"({"cpf": "123.456.789-00"})");
    t.base.escrever(t.pac("jose_maria/ficha.json"), R"({"cpf": "12345678900"})");
    t.base.escrever(t.pac("Ana/ficha.json"), R"({"cpf": 12345678900})");
    t.base.escrever(t.pac("maria_jose_santos/odontograma/odontograma_20250314_093000.json"), "{}");
    t.base.escrever(t.pac("maria_jose_santos/odontograma/Odontograma_20250601_080000.JSON"), "{}");
    t.base.escrever(t.pac("maria_jose_santos/odontograma/odontograma_20250314_093000.png"), "x");

    // Enter in the name input searches; both queries empty list every folder.
    QTest::keyClick(t.campo("inp_nome_busca"), Qt::Key_Return);
    EXPECT_EQ(AppTeste::textos(t.wid("lista_pacientes")),
              (QStringList{QStringLiteral("Ana"), QStringLiteral("Jose Maria"), QStringLiteral("Maria Jose Santos")}));
    t.campo("inp_nome_busca")->setText(QStringLiteral("Maria José"));
    QTest::mouseClick(t.app.w<QPushButton>(kTela, QStringLiteral("btn_buscar")), Qt::LeftButton);
    EXPECT_EQ(AppTeste::textos(t.wid("lista_pacientes")), QStringList{QStringLiteral("Maria Jose Santos")});
    t.campo("inp_nome_busca")->clear();
    // The CPF is matched on its digits, with or without punctuation on either side.
    t.campo("inp_cpf_busca")->setText(QStringLiteral("12345678900 "));
    t.app.cad_atualizar_lista();
    EXPECT_EQ(AppTeste::textos(t.wid("lista_pacientes")),
              (QStringList{QStringLiteral("Ana"), QStringLiteral("Jose Maria"), QStringLiteral("Maria Jose Santos")}));

    t.campo("inp_cpf_busca")->clear();
    t.app.cad_buscar();
    QTest::mouseClick(t.botao("lista_pacientes", 2), Qt::LeftButton);
    EXPECT_EQ(t.app._cad_paciente_sel, QStringLiteral("maria_jose_santos"));
    EXPECT_TRUE(t.app._ag_paciente_sel.isEmpty());
    EXPECT_EQ(t.texto("lbl_paciente_selecionado"), QStringLiteral("Paciente selecionado: Maria Jose Santos"));
    // Upper-case names sort first, as the store lists them.
    EXPECT_EQ(AppTeste::textos(t.wid("lista_jsons")),
              (QStringList{QStringLiteral("Atendimento 01/06/25"), QStringLiteral("Atendimento 14/03/25")}));

    // A patient without records: an empty list, and the chart folder now exists.
    t.app.cad_selecionar_paciente(QStringLiteral("jose_maria"));
    EXPECT_TRUE(AppTeste::textos(t.wid("lista_jsons")).isEmpty());
    EXPECT_TRUE(QFileInfo(t.base.em(t.pac("jose_maria/odontograma"))).isDir());

    t.app.cad_limpar();
    EXPECT_TRUE(t.campo("inp_nome_busca")->text().isEmpty());
    EXPECT_TRUE(AppTeste::textos(t.wid("lista_pacientes")).isEmpty());
    EXPECT_EQ(t.texto("lbl_paciente_selecionado"), QStringLiteral("Paciente selecionado: —"));
    EXPECT_TRUE(t.app._cad_paciente_sel.isEmpty());
}

TEST(CadastrosTela, ListaLongaSoCriaAsEntradasVisiveisEAlcancaTodasPeloTeclado) {
    Cadastros t;
    const int n = 400;
    for (int i = 0; i < n; ++i)
        QDir().mkpath(t.base.em(t.pac(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')))));
    const QString longo = QStringLiteral("zuleica_maria_da_conceicao_albuquerque_de_vasconcelos");
    QDir().mkpath(t.base.em(t.pac(longo)));
    // A folder without a record is listed by its name's title form.
    const QString longo_mostrado = storage::titulo_slug(longo);
    t.app.mudar_tela(kTela);
    t.app.janela()->resize(1000, 700);
    t.app.janela()->show();
    apoio::esperar(20);
    t.app.cad_buscar();
    apoio::esperar(20);
    QWidget* lista = t.wid("lista_pacientes");
    const auto botoes = AppTeste::filhos(lista);
    // A screenful of buttons, each with the fill and height of a patient entry, the whole
    // list's height kept for the scroll bar.
    ASSERT_FALSE(botoes.isEmpty());
    EXPECT_LT(botoes.size(), 40);
    EXPECT_EQ(botoes.first()->text(), QStringLiteral("P000"));
    EXPECT_EQ(botoes.first()->height(), 36);
    EXPECT_EQ(botoes.first()->property("item_lista").toString(), QStringLiteral("paciente"));
    EXPECT_GE(lista->height(), n * 36);
    // The column widens for long names only up to what its card has room for at the window's
    // smallest size; a longer name is shortened, whole in its tooltip and for a screen reader.
    EXPECT_LE(t.wid("cad_scroll_pacientes")->minimumWidth(), 290);

    // End, then Up: the focus reaches the last entries, which come into view, named by
    // their text for a screen reader.
    botoes.first()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    auto* foco = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_TRUE(foco);
    EXPECT_TRUE(foco->text().endsWith(QStringLiteral("…"))) << foco->text().toStdString();
    EXPECT_EQ(foco->toolTip(), longo_mostrado);
    EXPECT_EQ(apoio::nome_acessivel(foco), longo_mostrado);
    QTest::keyClick(foco, Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    foco = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco->text(), QStringLiteral("P398"));
    EXPECT_EQ(apoio::nome_acessivel(foco), QStringLiteral("P398"));
    EXPECT_TRUE(foco->isVisible());
    EXPECT_LT(AppTeste::filhos(lista).size(), 40);
    // Tab goes on to the next entry; space chooses it.
    QTest::keyClick(foco, Qt::Key_Tab);
    foco = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco->text(), QStringLiteral("P399"));
    QTest::keyClick(foco, Qt::Key_Space);
    EXPECT_EQ(t.app._cad_paciente_sel, QStringLiteral("p399"));
    QTest::keyClick(foco, Qt::Key_Down);
    EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget())->toolTip(), longo_mostrado);

    // A new search starts again at the top with the entries it found.
    t.campo("inp_nome_busca")->setText(QStringLiteral("p01"));
    t.app.cad_buscar();
    const QStringList achados = AppTeste::textos(lista);
    ASSERT_FALSE(achados.isEmpty());
    EXPECT_LE(achados.size(), 10);
    for (qsizetype k = 0; k < achados.size(); ++k)
        EXPECT_EQ(achados.at(k), QStringLiteral("P01%1").arg(k));
    QTest::mouseClick(AppTeste::filhos(lista).at(3), Qt::LeftButton);
    EXPECT_EQ(t.app._cad_paciente_sel, QStringLiteral("p013"));
}

TEST(CadastrosTela, RodapeDaClinica) {
    {
        Cadastros t;  // no clinica.json, no logo
        EXPECT_TRUE(t.texto("ftr_clinica").isEmpty());
        EXPECT_EQ(t.texto("ftr_linha2"), QStringLiteral("Dr(a).   CRO"));
        EXPECT_TRUE(t.texto("ftr_linha3").isEmpty());
        EXPECT_TRUE(t.app.w<QLabel>(kTela, QStringLiteral("ftr_logo"))->pixmap().isNull());

        t.base.escrever(QStringLiteral("dados_local/config/clinica.json"),
                        R"({"nome_clinica": "Sorriso", "endereco": "Rua A, 1", "telefone": "(11) 5555-0000",
                            "nome_dentista": " Ana ", "cro": "SP-1"})");
        QImage logo(60, 20, QImage::Format_ARGB32);
        logo.fill(Qt::blue);
        QDir().mkpath(t.base.em(QStringLiteral("dados_local/config/logo")));
        logo.save(t.base.em(QStringLiteral("dados_local/config/logo/logo.png")));
        t.app._apply_cadastros_footer();
        EXPECT_EQ(t.texto("ftr_clinica"), QStringLiteral("Sorriso"));
        EXPECT_EQ(t.texto("ftr_linha2"), QStringLiteral("Dr(a). Ana  CRO SP-1"));
        EXPECT_EQ(t.texto("ftr_linha3"), QStringLiteral("Rua A, 1 • (11) 5555-0000"));
        EXPECT_FALSE(t.app.w<QLabel>(kTela, QStringLiteral("ftr_logo"))->pixmap().isNull());

        // An unreadable file: the log line, and the footer keeps what it showed.
        t.base.escrever(QStringLiteral("dados_local/config/clinica.json"), "{quebrado");
        testing::internal::CaptureStdout();
        t.app._apply_cadastros_footer();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("[CAD_FOOTER] Falha ao aplicar rodapé: "), std::string::npos);
        EXPECT_EQ(t.texto("ftr_clinica"), QStringLiteral("Sorriso"));
    }
}

// The footer follows the settings whenever the registry comes into view: saved on the
// settings screen after the registry was first shown, or written by another computer of the
// clinic. An unreadable settings file is reported once, not at every look.
TEST(CadastrosTela, RodapeSegueAsConfiguracoes) {
    Cadastros t;
    t.app.mudar_tela(kTela);
    EXPECT_EQ(t.texto("ftr_linha2"), QStringLiteral("Dr(a).   CRO"));

    t.app.mudar_tela(QStringLiteral("configpage"));
    const QString cfg = QStringLiteral("configpage");
    t.app.w<QLineEdit>(cfg, QStringLiteral("inp_nome_clinica"))->setText(QStringLiteral("Sorriso"));
    t.app.w<QLineEdit>(cfg, QStringLiteral("inp_nome_dentista"))->setText(QStringLiteral("Ana"));
    t.app.w<QLineEdit>(cfg, QStringLiteral("inp_cro"))->setText(QStringLiteral("SP-1"));
    t.app.config_salvar_form();
    t.fechar_alertas();
    t.app.mudar_tela(kTela);
    EXPECT_EQ(t.texto("ftr_clinica"), QStringLiteral("Sorriso"));
    EXPECT_EQ(t.texto("ftr_linha2"), QStringLiteral("Dr(a). Ana  CRO SP-1"));

    t.app.mudar_tela(QStringLiteral("agendapage"));
    t.base.escrever(QStringLiteral("dados_local/config/clinica.json"),
                    R"({"nome_clinica": "Sorriso Feliz", "nome_dentista": "Bia", "cro": "SP-2", "telefone": "(11) 1"})");
    t.app.mudar_tela(kTela);
    EXPECT_EQ(t.texto("ftr_clinica"), QStringLiteral("Sorriso Feliz"));
    EXPECT_EQ(t.texto("ftr_linha2"), QStringLiteral("Dr(a). Bia  CRO SP-2"));
    EXPECT_EQ(t.texto("ftr_linha3"), QStringLiteral("(11) 1"));

    t.base.escrever(QStringLiteral("dados_local/config/clinica.json"), "{quebrado");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        t.app.mudar_tela(QStringLiteral("agendapage"));
        t.app.mudar_tela(kTela);
    }
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(log.count(QStringLiteral("[CAD_FOOTER] Falha ao aplicar rodapé: ")), 1) << log.toStdString();
    EXPECT_EQ(t.texto("ftr_clinica"), QStringLiteral("Sorriso Feliz"));
}

// An unreadable settings file at start: one line, though the start checks it and the registry
// reads it again when first shown.
TEST(CadastrosTela, RodapeIlegivelNoInicioUmaLinhaSo) {
    apoio::BaseTemporaria base;
    base.escrever(QStringLiteral("dados_local/config/clinica.json"), "{quebrado");
    base.escrever(QStringLiteral("dados_local/config/app_prefs.json"), R"({"ambiente": "recepcao", "remember_last": true})");
    testing::internal::CaptureStdout();
    {
        apoio::AbridorTeste abridor;
        MainApp app(base.caminho());
        app._abridor = abridor.comando();
        app.iniciar();
        apoio::esperar(50);
        app.mudar_tela(kTela);
        apoio::esperar(20);
    }
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(log.count(QStringLiteral("[CAD_FOOTER] Falha ao aplicar rodapé: ")), 1) << log.toStdString();
}

TEST(CadastrosTela, ExportaAtendimentoParaPdf) {
    Cadastros t;
    QSignalSpy fim(&t.app, &MainApp::abridor_terminou);
    const QString pasta = t.base.em(t.pac("ana/odontograma"));
    QImage png(90, 60, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    QDir().mkpath(pasta);
    png.save(pasta + QStringLiteral("/odontograma_20250314_093000.png"));
    t.base.escrever(t.pac("ana/odontograma/odontograma_20250314_093000.json"),
                    R"({"paciente": "Ana Lima", "modo": "adulto", "marcacoes": [
                        {"dente": "11", "texto": "Restauração", "modo": "adulto", "ts": "2025-03-14T09:30:00"}]})");
    t.app.cad_selecionar_paciente(QStringLiteral("ana"));
    QTest::mouseClick(t.botao("lista_jsons", 0), Qt::LeftButton);
    ASSERT_TRUE(apoio::esperar_sinais(fim));
    EXPECT_TRUE(t.alertas().isEmpty());
    const QStringList pdfs = QDir(pasta).entryList({QStringLiteral("ficha_odontograma_*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = QDir(pasta).filePath(pdfs.first());
    EXPECT_EQ(t.abridor.abertos(), QStringList{pdf});
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/tmp_export_snapshot.png")));
    // The name as the chart kept it, with no record to say otherwise.
    EXPECT_TRUE(leitor_pdf::texto(pdf).contains(QStringLiteral("Paciente: Ana Lima"))) << leitor_pdf::texto(pdf).toStdString();
    // With a record, its name as typed, accents and all (the chart keeps what it stored).
    const QByteArray registro = t.base.ler(t.pac("ana/odontograma/odontograma_20250314_093000.json"));
    t.base.escrever(t.pac("ana/ficha.json"), R"({"nome": "Ana Lima de Sá Araújo"})");
    QDir(pasta).remove(pdfs.first());
    QTest::mouseClick(t.botao("lista_jsons", 0), Qt::LeftButton);
    ASSERT_TRUE(apoio::esperar_sinais(fim, 2));
    const QStringList pdfs2 = QDir(pasta).entryList({QStringLiteral("ficha_odontograma_*.pdf")});
    ASSERT_EQ(pdfs2.size(), 1);
    EXPECT_TRUE(leitor_pdf::texto(QDir(pasta).filePath(pdfs2.first())).contains(QStringLiteral("Paciente: Ana Lima de Sá Araújo")));
    EXPECT_EQ(t.base.ler(t.pac("ana/odontograma/odontograma_20250314_093000.json")), registro);
    QDir(pasta).remove(pdfs2.first());

    // No application for PDFs: the PDF was written, so the user is told where it is, not that
    // the visit could not be opened.
    t.abridor.definir_codigo(3);
    testing::internal::CaptureStdout();
    QTest::mouseClick(t.botao("lista_jsons", 0), Qt::LeftButton);
    const bool terminou = apoio::esperar_sinais(fim, 3);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(terminou);
    EXPECT_NE(log.find("[CAD] Falha ao exportar PDF a partir de " + t.base.em(t.pac("ana/odontograma/odontograma_20250314_093000.json")).toStdString()),
              std::string::npos) << log;
    const QStringList novos = QDir(pasta).entryList({QStringLiteral("ficha_odontograma_*.pdf")});
    ASSERT_EQ(novos.size(), 1);
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Atendimento: O arquivo foi salvo, mas nenhum aplicativo deste "
                                                      "computador conseguiu abri-lo.\nEle está em:\n") +
                                       QDir::toNativeSeparators(QDir(pasta).filePath(novos.first()))});
}

TEST(CadastrosTela, AbrirPastaDoPaciente) {
    Cadastros t;
    QSignalSpy fim(&t.app, &MainApp::abridor_terminou);
    t.app.cad_abrir_pasta();  // nobody selected: nothing
    apoio::esperar(20);
    EXPECT_EQ(fim.count(), 0);
    t.app.cad_selecionar_paciente(QStringLiteral("ana"));
    t.app.cad_abrir_pasta();
    ASSERT_TRUE(apoio::esperar_sinais(fim));
    const QString pasta = t.base.em(t.pac("ana"));
    EXPECT_EQ(t.abridor.abertos(), QStringList{pasta});
    EXPECT_TRUE(t.alertas().isEmpty());
    // No file manager: told, with the folder's place.
    t.abridor.definir_codigo(3);
    t.app.cad_abrir_pasta();
    ASSERT_TRUE(apoio::esperar_sinais(fim, 2));
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Atendimento: Não foi possível abrir a pasta do paciente.\n"
                                                      "Ela fica em:\n") + QDir::toNativeSeparators(pasta)});
}

// From the reception, with the chart never opened: a record without its picture is drawn at
// the chart's real size (the size it has on its own screen), and the registry stays in view.
TEST(CadastrosTela, SemPngDaRecepcaoUsaOTamanhoRealDoOdontograma) {
    Cadastros t;
    apoio::esperar(400);  // past the maximising of the start
    t.app.mudar_tela(kTela);
    QSignalSpy fim(&t.app, &MainApp::abridor_terminou);
    const QString rel = t.pac("bia/odontograma/odontograma_20250314_093000.json");
    t.base.escrever(rel, R"({"paciente": "Bia", "modo": "adulto"})");
    QImage foto;
    t.app.cadastros()._antes_do_pdf = [&foto](const QString& png) { foto = QImage(png); };
    t.app.cadastros().exportar_pdf(t.base.em(rel));
    ASSERT_TRUE(apoio::esperar_sinais(fim));
    EXPECT_TRUE(t.alertas().isEmpty());
    EXPECT_EQ(t.app.tela_atual(), kTela);
    ASSERT_FALSE(foto.isNull());
    // The chart is drawn in it (a window whose painting is held renders an empty picture).
    int pintados = 0;
    for (int y = 0; y < foto.height(); y += 4)
        for (int x = 0; x < foto.width(); x += 4) pintados += qAlpha(foto.pixel(x, y)) > 0;
    EXPECT_GT(pintados, (foto.width() / 4) * (foto.height() / 4) / 10);
    // The picture drawn for the export is not left in the patient's folder.
    EXPECT_FALSE(t.base.existe(t.pac("bia/odontograma/tmp_export_snapshot.png")));

    t.app.mudar_tela(QStringLiteral("odontogramapage"));
    apoio::esperar(200);
    const QWidget* mapa = t.app._w(QStringLiteral("odontogramapage"), QStringLiteral("mapa_area"));
    ASSERT_TRUE(mapa);
    EXPECT_EQ(foto.size(), mapa->size());
    // The whole chart picture lies inside the area, as on the screen.
    const QWidget* figura = t.app._w(QStringLiteral("odontogramapage"), QStringLiteral("img_mapa"));
    ASSERT_TRUE(figura);
    EXPECT_TRUE(QRect(mapa->mapToGlobal(QPoint()), mapa->size())
                    .contains(QRect(figura->mapToGlobal(QPoint()), figura->size())));
}

TEST(CadastrosTela, SemPngUsaOOdontogramaDaTelaOuAvisa) {
    Cadastros t;
    QSignalSpy fim(&t.app, &MainApp::abridor_terminou);
    const QString rel = t.pac("bia/odontograma/odontograma_20250314_093000.json");
    t.base.escrever(rel, R"({"paciente": "", "modo": "adulto"})");
    t.app.mudar_tela(QStringLiteral("odontogramapage"));
    apoio::esperar(200);  // the chart lays itself out
    QImage foto;
    t.app.cadastros()._antes_do_pdf = [&foto](const QString& png) { foto = QImage(png); };
    t.app.cadastros().exportar_pdf(t.base.em(rel));
    ASSERT_TRUE(apoio::esperar_sinais(fim));
    EXPECT_TRUE(t.alertas().isEmpty());
    const QString tmp = t.base.em(t.pac("bia/odontograma/tmp_export_snapshot.png"));
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_FALSE(foto.isNull());
    EXPECT_EQ(t.abridor.abertos().size(), 1);

    // Without the odontogram screen there is no picture to fall back on.
    QWidget* odo = t.app.tela(QStringLiteral("odontogramapage"));
    ASSERT_TRUE(odo);
    odo->setObjectName(QStringLiteral("fora"));
    t.app.cadastros().exportar_pdf(t.base.em(rel));
    EXPECT_EQ(t.alertas(),
              QStringList{QStringLiteral("Atendimento: Imagem do odontograma não encontrada para este atendimento.")});

    // An unreadable record: the log line and the general message.
    t.base.escrever(t.pac("bia/odontograma/odontograma_20250315_093000.json"), "{");
    testing::internal::CaptureStdout();
    t.app.cadastros().exportar_pdf(t.base.em(t.pac("bia/odontograma/odontograma_20250315_093000.json")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[CAD] Falha ao exportar PDF a partir de "), std::string::npos);
    EXPECT_EQ(t.alertas(), QStringList{QStringLiteral("Atendimento: Não foi possível abrir este atendimento.")});
}

}  // namespace

// Two patients with one name: the list (filled as soon as the registry is shown) tells them
// apart by birth date, the label names the one chosen, and "Abrir ficha" opens that one's
// record on the form.
TEST(CadastrosTela, HomonimosSeDistinguemEAbremASuaFicha) {
    Cadastros t;
    t.base.escrever(t.pac("jose_silva/ficha.json"), R"({"nome": "José Silva", "nascimento": "01/02/1990", "telefone": "1111"})");
    t.base.escrever(t.pac("jose_silva_2/ficha.json"), R"({"nome": "José Silva", "nascimento": "03/04/2011", "telefone": "2222"})");
    t.base.escrever(t.pac("ana/ficha.json"), R"({"nome": "Ana Sá", "cpf": "529.982.247-25"})");
    t.app.mudar_tela(QStringLiteral("fichapage"));
    t.app.mudar_tela(kTela);
    EXPECT_EQ(AppTeste::textos(t.wid("lista_pacientes")),
              (QStringList{QStringLiteral("Ana Sá"), QStringLiteral("José Silva — nasc. 01/02/1990"),
                           QStringLiteral("José Silva — nasc. 03/04/2011")}));
    auto* abrir = t.app.w<QPushButton>(kTela, QStringLiteral("btn_cad_abrir_ficha"));
    ASSERT_TRUE(abrir);
    EXPECT_FALSE(abrir->isEnabled());
    QTest::mouseClick(t.botao("lista_pacientes", 2), Qt::LeftButton);
    EXPECT_EQ(t.app._cad_paciente_sel, QStringLiteral("jose_silva_2"));
    EXPECT_EQ(t.texto("lbl_paciente_selecionado"), QStringLiteral("Paciente selecionado: José Silva — nasc. 03/04/2011"));
    ASSERT_TRUE(abrir->isEnabled());
    QTest::mouseClick(abrir, Qt::LeftButton);
    EXPECT_EQ(t.app.tela_atual(), QStringLiteral("fichapage"));
    EXPECT_EQ(t.app.w<QLineEdit>(QStringLiteral("fichapage"), QStringLiteral("inp_telefone"))->text(), QStringLiteral("2222"));
    EXPECT_EQ(t.app.w<QLabel>(QStringLiteral("fichapage"), QStringLiteral("lbl_ficha_aberta"))->text(),
              QStringLiteral("Ficha de José Silva — nasc. 03/04/2011"));
    // A search typed stays as it was when the registry is shown again.
    t.app.mudar_tela(kTela);
    t.campo("inp_nome_busca")->setText(QStringLiteral("ana"));
    t.app.cad_buscar();
    t.app.mudar_tela(QStringLiteral("fichapage"));
    t.app.mudar_tela(kTela);
    EXPECT_EQ(AppTeste::textos(t.wid("lista_pacientes")), QStringList{QStringLiteral("Ana Sá")});
}
