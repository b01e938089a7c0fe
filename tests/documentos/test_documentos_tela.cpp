// The documents in the real program: which patient they are for, where they are saved, the
// opener, the messages for an empty cart, no patient, bad input and settings without the
// dentist's CRO, and the prescription and certificate forms driven as a user would.

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"
#include "leitor_pdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The time given to the program's own clock in SetUp. The expected file names with "_1432" depend
// on it.
const QDateTime kAgora(QDate(2026, 12, 16), QTime(14, 32, 0));

// Title and text of each message box now on screen. Closed ones are skipped, so after fechar_tudo
// a count of one means that the latest action alone raised a message.
std::vector<std::pair<QString, QString>> alertas() {
    std::vector<std::pair<QString, QString>> r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "popup_mensagem" || !w->isVisible()) continue;
        auto* msg = w->findChild<QLabel*>("popup_msg");
        // Zero-width spaces are taken out, so that the expected texts can be written as plain
        // strings. The label itself is not changed, since text() returns a copy.
        r.emplace_back(w->windowTitle(), msg ? msg->text().remove(QChar(0x200B)) : QString());
    }
    return r;
}

// Finds an open window by its object name. A hidden or closed one counts as absent, so the tests
// use a null result to mean that a form has gone away; a window of another type than T gives null
// too.
template <typename T = QDialog>
T* dialogo(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

// Runs the real MainApp on a temporary data folder with one clinic, one patient and a recording
// opener in place of the PDF viewer.
class DocumentosTela : public ::testing::Test {
protected:
    // The order matters: the clock and the data files are in place before MainApp is built, and
    // the opener is replaced before a test can make a document, so no viewer comes up during the
    // tests.
    void SetUp() override {
        storage::definir_relogio([] { return kAgora; });
        base.escrever("dados_local/config/clinica.json",
                      R"({"nome_clinica": "Clínica Sorriso", "telefone": "", "email": "",
                          "endereco": "Rua A, 1 - Centro, Campinas - SP", "nome_dentista": "Ana Lima", "cro": "SP-1"})");
        // The record feeds several tests: the final value of 900 becomes the budget's agreed
        // value, and the confirmed appointment on 17 December becomes the single row of the day's
        // list.
        base.escrever("dados_local/pacientes/maria_souza/ficha.json",
                      R"({"nome": "Maria Souza", "cpf": "111.222.333-44", "telefone": "(19) 99999-0000",
                          "orcamento": {"valor_final": 900, "salvo_em": "x"},
                          "agendamentos": [{"data": "2026-12-17", "hora": "09:00", "obs": "Retorno", "criado_em": "x", "confirmado": true}]})");
        app = std::make_unique<MainApp>(base.caminho());
        app->build();
        apoio::esperar(30);
        app->_abridor = abridor.comando();
        // The spy is tied to this MainApp object. A test that builds another one has to make a new
        // spy as well.
        fim = std::make_unique<QSignalSpy>(app.get(), &MainApp::abridor_terminou);
    }
    // The windows go before the program that owns their actions, and the clock is put back last,
    // because it is shared state that would otherwise reach the next test.
    void TearDown() override {
        fechar_tudo();
        app.reset();
        storage::definir_relogio({});
    }
    // Closes messages and dialogs, then lets the event loop run so that what follows a closing can
    // happen. Closing is also what releases a document that waits behind a message.
    void fechar_tudo() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "popup_mensagem" || qobject_cast<QDialog*>(w)) w->close();
        apoio::esperar(20);
    }
    // The folder is named by the patient's slug and not the name, which is how two patients with
    // the same name stay apart.
    QString pasta_docs(const QString& slug) const { return base.em("dados_local/pacientes/" + slug + "/documentos"); }
    // Waits for the opener started for the document and returns what it was asked to open.
    QStringList abertos() {
        // The opener runs on its own, so its end has to be awaited before its record is read.
        // Clearing the spy makes the next call wait for a new run, while the returned list keeps
        // growing through the test: the second document is at index 1.
        EXPECT_TRUE(apoio::esperar_sinais(*fim)) << "the opener did not run";
        fim->clear();
        return abridor.abertos();
    }
    // Returns what f writes to standard output. GoogleTest allows one capture at a time, so calls
    // must not be nested.
    template <typename F>
    QString log_de(F&& f) {
        testing::internal::CaptureStdout();
        f();
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    // Members are destroyed in reverse order, so the data folder and the opener outlive the
    // program that uses them.
    apoio::BaseTemporaria base;
    apoio::AbridorTeste abridor;
    std::unique_ptr<MainApp> app;
    std::unique_ptr<QSignalSpy> fim;
};

}  // namespace

TEST_F(DocumentosTela, BudgetOfTheCartForTheActivePatient) {
    // An empty cart says so and makes nothing.
    app->paciente_ativo = "maria_souza";
    app->gerar_orcamento_pdf();
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0].second, "O orçamento está vazio.\nAdicione procedimentos antes de gerar o PDF.");
    // A refused document must not leave even the patient's documents folder behind.
    EXPECT_FALSE(QDir(pasta_docs("maria_souza")).exists());
    // The message has to be closed before the next step, or alertas() would count two.
    fechar_tudo();

    // No patient: told, nothing made.
    app->adicionar_proc(QString::fromUtf8("Restauração"), 250.0);
    app->adicionar_proc("Limpeza", 120.0);
    // The cart now has two items, so the missing patient is the only reason left to refuse.
    app->paciente_ativo.clear();
    app->gerar_orcamento_pdf();
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_TRUE(alertas()[0].second.startsWith("Selecione um paciente antes."));
    fechar_tudo();

    app->paciente_ativo = "maria_souza";
    // The refusal did not empty the cart: the same two items, 250 + 120, give the table value of
    // 370 below.
    const QString log = log_de([&] { app->gerar_orcamento_pdf(); });
    const QString pdf = pasta_docs("maria_souza") + "/orcamento_2026-12-16_1432.pdf";
    EXPECT_TRUE(log.contains("[ORÇAMENTO] PDF gerado: " + pdf + "\n")) << log.toStdString();
    EXPECT_EQ(abertos(), QStringList{pdf});
    // With name and CRO in the settings there is nothing to report, so the document opens without
    // a message.
    EXPECT_TRUE(alertas().empty());
    const QString t = leitor_pdf::texto(pdf).simplified();
    // These values come from three places: the items from the cart, the agreed R$ 900,00 from the
    // budget saved in the patient's record, and the city and signature from the clinic's settings.
    for (const char* esperado : {"Paciente: Maria Souza", "Restauração R$ 250,00", "Limpeza R$ 120,00",
                                 "Valor de tabela: R$ 370,00", "Valor combinado: R$ 900,00", "Validade: 30 dias",
                                 "Campinas, 16 de dezembro de 2026", "Ana Lima", "CRO SP-1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
}

TEST_F(DocumentosTela, MissingCroIsToldAndTheDocumentOpensAfterTheMessage) {
    // The settings are rewritten after the program was built, so the message below also shows that
    // they are read when the document is made and not kept from the start.
    base.escrever("dados_local/config/clinica.json", R"({"nome_clinica": "Clínica Sorriso", "nome_dentista": "Ana Lima"})");
    app->paciente_ativo = "maria_souza";
    app->adicionar_proc("Limpeza", 120.0);
    app->gerar_orcamento_pdf();
    const QString pdf = pasta_docs("maria_souza") + "/orcamento_2026-12-16_1432.pdf";
    // The file is already written while the message is on screen; only its opening waits.
    EXPECT_TRUE(QFileInfo::exists(pdf));
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0].first, QString::fromUtf8("Orçamento"));
    EXPECT_EQ(alertas()[0].second, QString::fromUtf8("O documento foi gerado, mas falta o CRO do dentista para a "
                                                     "assinatura.\nPreencha em Configurações para que saia nos "
                                                     "próximos documentos."));
    // Gives an opener started too early the time to leave its mark, since an immediate check would
    // pass even then.
    apoio::esperar(50);
    EXPECT_TRUE(abridor.abertos().isEmpty()) << "the viewer would take the message away";
    fechar_tudo();
    // Closing the message starts the opener, exactly once, with the same file.
    EXPECT_EQ(abertos(), QStringList{pdf});
    EXPECT_TRUE(leitor_pdf::texto(pdf).contains("CRO: ____________"));
}

// A stored logo that no longer decodes (a truncated file, a bad CRC) is left out of every
// document, and the user is told so before the viewer comes up.
TEST_F(DocumentosTela, AnUnreadableLogoIsToldAndTheDocumentGoesWithoutIt) {
    const QString logo_ilegivel = QString::fromUtf8(
        "O logo da clínica não pôde ser lido e ficou de fora do documento.\n"
        "Escolha o logo de novo em Configurações.");
    // The first 16 bytes of a PNG, its signature and the start of the header chunk, with nothing
    // after them. The length is given explicitly because the data holds zero bytes, at which a
    // plain C string would end.
    base.escrever("dados_local/config/logo/logo.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));

    // The budget, with the CRO missing too: both are said, the signature first.
    base.escrever("dados_local/config/clinica.json", R"({"nome_clinica": "Clínica Sorriso", "nome_dentista": "Ana Lima"})");
    app->paciente_ativo = "maria_souza";
    app->adicionar_proc("Limpeza", 120.0);
    const QString log = log_de([&] { app->gerar_orcamento_pdf(); });
    EXPECT_TRUE(log.contains("[PDF] logo ilegível, documentos sem ele: ")) << log.toStdString();
    ASSERT_EQ(alertas().size(), 1u);
    // Both remarks share one message, separated by a blank line, so there is a single box to close
    // before the document opens.
    EXPECT_EQ(alertas()[0].second, QString::fromUtf8("O documento foi gerado, mas falta o CRO do dentista para a "
                                                     "assinatura.\nPreencha em Configurações para que saia nos "
                                                     "próximos documentos.\n\n") + logo_ilegivel);
    apoio::esperar(50);
    EXPECT_TRUE(abridor.abertos().isEmpty());
    fechar_tudo();
    EXPECT_EQ(abertos().size(), 1);  // the budget, once the message is closed

    // The treatment history and the day's list: the logo alone.
    for (const auto& [titulo, fazer] : std::vector<std::pair<QString, std::function<void()>>>{
             {"Ficha", [&] { app->_acao_imprimir_ficha("maria_souza"); }},
             {"Agenda", [&] {
                  // The 17th is the day with the appointment; on an empty day the program would
                  // say that there is nothing to print and make no list.
                  app->agenda()._dia_lista = QDate(2026, 12, 17);
                  app->ag_imprimir_dia();
              }}}) {
        SCOPED_TRACE(titulo.toStdString());
        fazer();
        // The CRO is still missing from the settings, but these two documents report the logo
        // alone.
        ASSERT_EQ(alertas().size(), 1u);
        EXPECT_EQ(alertas()[0].second, logo_ilegivel);
        // The opener's list holds everything opened so far, so the count is taken while the
        // message is still up and must grow by one once it is closed.
        const qsizetype antes = abridor.abertos().size();
        fechar_tudo();
        EXPECT_EQ(abertos().size(), antes + 1);
    }
}

TEST_F(DocumentosTela, PrescriptionFromTheChartThroughItsForm) {
    // Nobody on the chart.
    app->abrir_receituario("odonto");
    // The refusal comes before the form: there is a message and no dialog, so nobody fills in a
    // prescription that has no patient.
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_TRUE(alertas()[0].second.startsWith("Nenhum paciente selecionado."));
    EXPECT_FALSE(dialogo("popup_receituario"));
    fechar_tudo();

    // The chart keeps its own current patient, and a form opened from "odonto" uses that one;
    // paciente_ativo is not set in this test.
    app->_odo_paciente_atual = "maria_souza";
    app->abrir_receituario("odonto");
    auto* d = dialogo("popup_receituario");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QLabel*>("rec_lbl_paciente")->text(), "Paciente: Maria Souza");
    auto* nome = d->findChild<QLineEdit*>("rec_inp_nome");
    auto* dose = d->findChild<QLineEdit*>("rec_inp_dose");
    auto* instr = d->findChild<QLineEdit*>("rec_inp_instrucoes");
    auto* uso = d->findChild<QComboBox*>("rec_cmb_uso");
    auto* lista = d->findChild<QListWidget*>("rec_lista");
    auto* erro = d->findChild<QLabel*>("rec_lbl_erro");
    auto* gerar = d->findChild<QPushButton*>("rec_btn_gerar");
    // A renamed widget ends the test here instead of crashing at the first use of a null pointer.
    ASSERT_TRUE(nome && dose && instr && uso && lista && erro && gerar);

    // Nothing in the list: the form says so and stays.
    gerar->click();
    // Mistakes in the form are shown inside it, not in a message box, and the form stays open with
    // what was typed.
    EXPECT_TRUE(erro->isVisible());
    EXPECT_EQ(erro->text(), QString::fromUtf8("Adicione ao menos um medicamento à receita."));
    EXPECT_TRUE(d->isVisible());

    // One added with its button, one removed, one typed and left for "Gerar" to add.
    nome->setText("Amoxicilina 500 mg");
    dose->setText(QString::fromUtf8("21 cápsulas"));
    instr->setText(QString::fromUtf8("1 cápsula de 8 em 8 horas por 7 dias."));
    d->findChild<QPushButton*>("rec_btn_adicionar")->click();
    // An item that was added leaves the field empty, ready for the next. Text still in the field
    // therefore means a medicine not yet in the list.
    EXPECT_TRUE(nome->text().isEmpty());
    nome->setText("Engano");
    QTest::keyClick(nome, Qt::Key_Return);  // Enter adds, it does not generate
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(lista->count(), 2);
    // Rows count from 0, so this picks "Engano" and leaves the amoxicillin.
    lista->setCurrentRow(1);
    d->findChild<QPushButton*>("rec_btn_remover")->click();
    EXPECT_EQ(lista->count(), 1);
    nome->setText("Clorexidina 0,12%");
    // The second entry is external use, as the PDF shows below, where the item is printed under
    // "Uso externo".
    uso->setCurrentIndex(1);
    // "Gerar" first adds the medicine still typed in the field, so the chlorhexidine reaches the
    // PDF without its own click on the add button.
    const QString log = log_de([&] { gerar->click(); });
    apoio::esperar(10);
    EXPECT_FALSE(dialogo("popup_receituario"));

    const QString pdf = pasta_docs("maria_souza") + "/receituario_2026-12-16_1432.pdf";
    EXPECT_TRUE(log.contains("[RECEITUÁRIO] PDF gerado: " + pdf)) << log.toStdString();
    EXPECT_EQ(abertos(), QStringList{pdf});
    const QString t = leitor_pdf::texto(pdf).simplified();
    EXPECT_LT(t.indexOf("Uso interno"), t.indexOf("1. Amoxicilina 500 mg")) << t.toStdString();
    EXPECT_LT(t.indexOf("Uso externo"), t.indexOf("2. Clorexidina 0,12%"));
    // A removed item must be gone from the document as well as from the list on screen.
    EXPECT_FALSE(t.contains("Engano"));
}

TEST_F(DocumentosTela, CertificateFormRefusesBadInputThenMakesTheDocument) {
    // From the patient form: a name typed but never saved is not a patient yet.
    app->mudar_tela("fichapage");
    auto* inp = app->w<QLineEdit>("fichapage", "inp_nome");
    ASSERT_TRUE(inp);
    inp->setText("Pedro Novo");
    app->abrir_atestado("ficha");
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0].second, "Salve a ficha de Pedro Novo antes de gerar o documento.");
    fechar_tudo();

    // The typed name now matches a saved record, so the same call opens the form for that patient.
    inp->setText("Maria Souza");
    app->abrir_atestado("ficha");
    auto* d = dialogo("popup_atestado");
    ASSERT_TRUE(d);
    auto* data = d->findChild<QLineEdit*>("at_inp_data");
    auto* inicio = d->findChild<QLineEdit*>("at_inp_inicio");
    auto* fimh = d->findChild<QLineEdit*>("at_inp_fim");
    auto* dias = d->findChild<QSpinBox*>("at_spn_dias");
    auto* cid = d->findChild<QLineEdit*>("at_inp_cid");
    auto* erro = d->findChild<QLabel*>("at_lbl_erro");
    auto* gerar = d->findChild<QPushButton*>("at_btn_gerar");
    ASSERT_TRUE(data && inicio && fimh && dias && cid && erro && gerar);
    // The form proposes the real current date, not the fixed clock, so the cases type their own
    // date over it. The file name still follows the fixed clock.
    EXPECT_EQ(data->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    // One full set of entries for the form. Every case fills every field, so leftovers from the
    // case before cannot hide or cause an error.
    struct Caso {
        bool repouso;
        const char* data;
        const char* inicio;
        const char* fim;
        int dias;
        const char* cid;
        const char* erro;
    };
    // The same rules as in the PDF tests, reached here through the widgets. The row with 0 days
    // also needs the spin box to accept 0; a minimum of 1 would make that message unreachable.
    const Caso casos[] = {
        {false, "16/12/2026", "15:00", "14:00", 1, "", "O horário de término deve ser depois do início."},
        {false, "16/12/2026", "", "14:00", 1, "", "Horário de início inválido. Use HH:MM."},
        {false, "31/02/2026", "14:00", "15:00", 1, "", "Data inválida. Use DD/MM/AAAA."},
        {true, "16/12/2026", "", "", 0, "", "Informe ao menos 1 dia de repouso."},
        {true, "16/12/2026", "", "", 2, "dente", "CID inválido. Use uma letra e dois números, como K08 ou K08.8 (ou deixe em branco)."},
        {true, "16/12/2026", "", "", 2, "K08.8", "O CID só sai no atestado com autorização: marque a autorização ou deixe o CID em branco."},
    };
    // All cases run in the one open dialog, which must survive each refusal with the message for
    // the current entry.
    for (const Caso& c : casos) {
        d->findChild<QRadioButton*>(c.repouso ? "at_rad_repouso" : "at_rad_comparecimento")->setChecked(true);
        data->setText(c.data);
        inicio->setText(c.inicio);
        fimh->setText(c.fim);
        dias->setValue(c.dias);
        cid->setText(c.cid);
        gerar->click();
        EXPECT_TRUE(erro->isVisible()) << c.erro;
        EXPECT_EQ(erro->text(), QString::fromUtf8(c.erro));
        EXPECT_TRUE(d->isVisible());
    }
    // Six refusals and still no folder: the checks run before anything is written.
    EXPECT_FALSE(QDir(pasta_docs("maria_souza")).exists());

    // Rest for 2 days with a CID typed in lower case, which the patient agrees to.
    cid->setText("k08.8");
    // The last case left rest, 2 days and 16/12/2026 in the form. Only the CID and the consent
    // change here, which shows that the consent was what blocked it.
    auto* autoriza = d->findChild<QCheckBox*>("at_chk_cid");
    ASSERT_TRUE(autoriza);
    autoriza->click();
    gerar->click();
    apoio::esperar(10);
    EXPECT_FALSE(dialogo("popup_atestado"));
    const QString pdf = pasta_docs("maria_souza") + "/atestado_2026-12-16_1432.pdf";
    EXPECT_EQ(abertos(), QStringList{pdf});
    const QString t = leitor_pdf::texto(pdf).simplified();
    // The CPF was not typed in the form; it comes from the patient's record.
    EXPECT_TRUE(t.contains(QString::fromUtf8("Maria Souza, CPF 111.222.333-44, esteve em atendimento odontológico")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8("repouso por 2 (dois) dias")));
    EXPECT_TRUE(t.contains("CID-10: K08.8"));
    EXPECT_FALSE(t.contains("devidos fins"));
}

TEST_F(DocumentosTela, DayListGoesToTheDataFoldersDocuments) {
    app->mudar_tela("agendapage");
    apoio::esperar(30);
    ASSERT_TRUE(app->_w("agendapage", "ag_btn_imprimir_dia"));
    // A day without appointments gives a message that names the day, and no file.
    app->agenda()._dia_lista = QDate(2026, 12, 18);
    app->ag_imprimir_dia();
    ASSERT_EQ(alertas().size(), 1u);
    EXPECT_EQ(alertas()[0].second, "Nenhum agendamento em 18/12/2026: nada a imprimir.");
    fechar_tudo();

    app->agenda()._dia_lista = QDate(2026, 12, 17);
    // This time through the button and not by a direct call, so its connection to the action is
    // tested too.
    qobject_cast<QPushButton*>(app->_w("agendapage", "ag_btn_imprimir_dia"))->click();
    // The list is about many patients, so it goes to a "documentos" folder at the root of the data
    // and not into a patient's.
    const QString pdf = QDir(storage::data_root(base.caminho())).filePath("documentos/agenda_2026-12-17.pdf");
    EXPECT_EQ(abertos(), QStringList{pdf});
    const QString t = leitor_pdf::texto(pdf).simplified();
    // The row joins the name and telephone from the record with the hour, note and confirmation
    // from the appointment.
    EXPECT_TRUE(t.contains("09:00 Maria Souza (19) 99999-0000 Sim Retorno")) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8("Clínica Sorriso")));
}

TEST_F(DocumentosTela, DocumentsOfAMinorWithAPenicillinAlert) {
    // Written while the program runs, and found without a restart. The allergy is answered yes,
    // with the medicine in its note, and so becomes an alert; the pregnancy question has a null
    // answer and must not appear among the alerts.
    base.escrever("dados_local/pacientes/ana_souza/ficha.json",
                  R"({"nome": "Ana Souza", "cpf": "", "telefone": "(19) 98888-0000", "email": "",
                      "endereco": "Rua das Flores, 12, Centro, Campinas/SP", "nascimento": "17/12/2014",
                      "atualizado_em": "x", "agendamentos": [], "sexo": "feminino",
                      "responsavel": {"nome": "Carla Souza", "cpf": "123.456.789-09", "telefone": "(19) 97777-0000", "relacao": "mãe"},
                      "anamnese": {"perguntas": {"alergia_medicamentos": {"resposta": true, "obs": "Penicilina", "obs_alerta": false},
                                                 "gestante": {"resposta": null, "obs": "", "obs_alerta": false}},
                                   "observacoes": "", "observacoes_alerta": false, "atualizado_em": "x"}})");
    app->_odo_paciente_atual = "ana_souza";
    app->abrir_receituario("odonto");
    auto* d = dialogo("popup_receituario");
    ASSERT_TRUE(d);
    auto* faixa = d->findChild<QLabel*>("rec_lbl_alertas");
    auto* nome = d->findChild<QLineEdit*>("rec_inp_nome");
    auto* lista = d->findChild<QListWidget*>("rec_lista");
    auto* vias = d->findChild<QCheckBox*>("rec_chk_duas_vias");
    auto* adicionar = d->findChild<QPushButton*>("rec_btn_adicionar");
    ASSERT_TRUE(faixa && nome && lista && vias && adicionar);
    EXPECT_EQ(d->findChild<QLabel*>("rec_lbl_paciente")->text(),
              QString::fromUtf8("Paciente: Ana Souza\nResponsável: Carla Souza (mãe), CPF 123.456.789-09"));
    // The alert is on the form itself, and the form suggests no medicine.
    EXPECT_TRUE(faixa->isVisible());
    EXPECT_EQ(faixa->text(), QString::fromUtf8("⚠ Alertas: Alergia a medicamentos: Penicilina"));
    EXPECT_FALSE(nome->placeholderText().contains("Amoxicilina"));
    EXPECT_FALSE(vias->isChecked());

    // Looks for the question anew at each call, because a fresh dialog appears each time and an
    // old pointer would not tell whether it is still open.
    const auto pergunta = [] { return dialogo("popup_alerta_alergia"); };
    // Presses one of the question's buttons: "btn_escolha_1" leaves the medicine out and
    // "btn_escolha_2" includes it. The ASSERT ends only this lambda, not the test, and the short
    // wait lets the dialog close.
    const auto responder = [&](const char* botao) {
        auto* p = pergunta();
        ASSERT_TRUE(p);
        p->findChild<QPushButton*>(botao)->click();
        apoio::esperar(10);
    };
    // Amoxicillin asks, naming the alert; "Não incluir" leaves it out and keeps it typed.
    nome->setText("Amoxicilina 500 mg");
    adicionar->click();
    ASSERT_TRUE(pergunta());
    EXPECT_EQ(pergunta()->findChild<QLabel*>("escolha_msg")->text(),
              QString::fromUtf8("Paciente com alerta: Alergia a medicamentos: Penicilina.\nAmoxicilina é uma penicilina.\n"
                                "Incluir mesmo assim?"));
    responder("btn_escolha_1");
    EXPECT_FALSE(pergunta());
    EXPECT_EQ(nome->text(), "Amoxicilina 500 mg");
    EXPECT_EQ(lista->count(), 1);  // the "empty" line
    // A medicine that was not included has no say over the two copies.
    EXPECT_FALSE(vias->isChecked());

    // Asked again, included: an antibiotic holds the two copies.
    QTest::keyClick(nome, Qt::Key_Return);
    responder("btn_escolha_2");
    // The count is 1 as before, because the item takes the place of the "empty" line; the text on
    // the next line tells the two apart.
    ASSERT_EQ(lista->count(), 1);
    EXPECT_TRUE(lista->item(0)->text().startsWith("Amoxicilina 500 mg"));
    EXPECT_TRUE(vias->isChecked());
    // The tick is locked as long as the antibiotic is in the list, so the user cannot print a
    // single copy.
    EXPECT_FALSE(vias->isEnabled());

    // A medicine the alert does not touch goes on without a word.
    nome->setText("Paracetamol 750 mg");
    adicionar->click();
    EXPECT_FALSE(pergunta());
    EXPECT_EQ(lista->count(), 2);
    // Without the antibiotic the tick is the user's again.
    lista->setCurrentRow(0);
    d->findChild<QPushButton*>("rec_btn_remover")->click();
    // Removing the antibiotic also takes back the tick that it set, and the user can change the
    // box again.
    EXPECT_FALSE(vias->isChecked());
    EXPECT_TRUE(vias->isEnabled());

    // A relative typed and left for "Gerar": the warning first, then the document.
    nome->setText("Cefalexina 500 mg");
    d->findChild<QPushButton*>("rec_btn_gerar")->click();
    ASSERT_TRUE(pergunta());
    EXPECT_TRUE(pergunta()->findChild<QLabel*>("escolha_msg")->text().contains(QString::fromUtf8("reação cruzada")));
    // Generation stops at the question with the form still open beneath it. Including the medicine
    // carries on to the PDF without a second click on "Gerar".
    EXPECT_TRUE(dialogo("popup_receituario"));
    responder("btn_escolha_2");
    EXPECT_FALSE(dialogo("popup_receituario"));

    const QString pdf = pasta_docs("ana_souza") + "/receituario_2026-12-16_1432.pdf";
    EXPECT_EQ(abertos(), QStringList{pdf});
    // Nobody ticked the box again: the cephalexin added by "Gerar" brought back the two copies,
    // one page each.
    EXPECT_EQ(leitor_pdf::paginas(pdf), 2);
    const QString t = leitor_pdf::texto(pdf).simplified();
    for (const char* esperado : {"1ª via: farmácia", "2ª via: paciente", "Idade: 11 anos Sexo: Feminino",
                                 "Endereço: Rua das Flores, 12, Centro, Campinas/SP",
                                 "Responsável: Carla Souza (mãe), CPF 123.456.789-09", "1. Paracetamol 750 mg", "2. Cefalexina 500 mg"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();

    // The certificate's form and the budget name the guardian too; the guardian signs the budget.
    app->abrir_atestado("odonto");
    auto* at = dialogo("popup_atestado");
    ASSERT_TRUE(at);
    // Only the end is compared, since the label starts with the patient.
    EXPECT_TRUE(at->findChild<QLabel*>("at_lbl_paciente")->text().endsWith(QString::fromUtf8("Responsável: Carla Souza (mãe), CPF 123.456.789-09")));
    fechar_tudo();
    // The budget belongs to the active patient and not to the chart's, so Ana has to be set here
    // as well.
    app->paciente_ativo = "ana_souza";
    app->adicionar_proc("Limpeza", 120.0);
    app->gerar_orcamento_pdf();
    const QString orc = pasta_docs("ana_souza") + "/orcamento_2026-12-16_1432.pdf";
    // The prescription was opened first and is at index 0. value gives an empty string if the list
    // is shorter, so the check fails without reading past the end.
    EXPECT_EQ(abertos().value(1), orc);
    const QString b = leitor_pdf::texto(orc).simplified();
    for (const char* esperado : {"Responsável: Carla Souza (mãe), CPF 123.456.789-09", "Responsável (mãe)"})
        EXPECT_TRUE(b.contains(QString::fromUtf8(esperado))) << esperado << "\n" << b.toStdString();
    EXPECT_FALSE(b.contains(QString::fromUtf8("Paciente ou responsável")));
}

// Two patients named Maria Souza: each document names, before it is made, the one it is for,
// as the other screens do; the budget screen shows its patient and refuses without one.
TEST_F(DocumentosTela, EachDocumentNamesItsPatientBeforeItIsMade) {
    base.escrever("dados_local/pacientes/maria_souza_2/ficha.json",
                  R"({"nome": "Maria Souza", "cpf": "", "telefone": "", "nascimento": "02/03/1990"})");
    // Shown in a window, so the budget screen comes into view as the user sees it.
    fechar_tudo();
    // The first program is destroyed before the second is built on the same data folder.
    app.reset();
    app = std::make_unique<MainApp>(base.caminho());
    // The new program has neither the recording opener nor the spy, so both are set again;
    // otherwise abertos() would wait on a program that no longer exists.
    app->_abridor = abridor.comando();
    fim = std::make_unique<QSignalSpy>(app.get(), &MainApp::abridor_terminou);
    app->iniciar();
    apoio::esperar(30);
    fechar_tudo();
    // Taken from the program itself and compared with each screen below, which must use this same
    // label. The next line makes sure that it really tells the two patients apart, by the birth
    // date.
    const QString segunda = app->_rotulo_paciente("maria_souza_2");
    ASSERT_TRUE(segunda.startsWith("Maria Souza — ") && segunda.contains("02/03/1990")) << segunda.toStdString();

    // The prescription and certificate forms: the chart's patient, told from her namesake;
    // the certificate itself carries the plain name.
    app->_odo_paciente_atual = "maria_souza_2";
    app->abrir_receituario("odonto");
    ASSERT_TRUE(dialogo("popup_receituario"));
    EXPECT_EQ(dialogo("popup_receituario")->findChild<QLabel*>("rec_lbl_paciente")->text(), "Paciente: " + segunda);
    fechar_tudo();
    app->abrir_atestado("odonto");
    auto* at = dialogo("popup_atestado");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->findChild<QLabel*>("at_lbl_paciente")->text(), "Paciente: " + segunda);
    at->findChild<QLineEdit*>("at_inp_inicio")->setText("14:00");
    at->findChild<QLineEdit*>("at_inp_fim")->setText("15:00");
    at->findChild<QPushButton*>("at_btn_gerar")->click();
    const QString atestado = pasta_docs("maria_souza_2") + "/atestado_2026-12-16_1432.pdf";
    EXPECT_EQ(abertos(), QStringList{atestado});
    const QString t = leitor_pdf::texto(atestado).simplified();
    EXPECT_TRUE(t.contains("Maria Souza")) << t.toStdString();
    // The birth date in the label is there to help the user choose and must not get onto the
    // paper.
    EXPECT_FALSE(t.contains("02/03/1990")) << t.toStdString();
    fechar_tudo();

    // The budget screen without a patient: it says so, and "Gerar orçamento" refuses, making
    // no folder for nobody.
    app->adicionar_proc("Limpeza", 120.0);
    app->mudar_tela("orcamentopage");
    apoio::esperar(5);
    // Both pointers stay in use to the end of the test, across the changes of screen.
    auto* paciente = app->w<QLabel>("orcamentopage", "lbl_orc_paciente");
    auto* gerar = app->w<QPushButton>("orcamentopage", "btn_gerar_orcamento_pdf");
    ASSERT_TRUE(paciente && gerar);
    EXPECT_TRUE(paciente->isVisible());
    EXPECT_TRUE(paciente->text().startsWith(QString::fromUtf8("Paciente: —"))) << paciente->text().toStdString();
    // A list of the patient folders as they are now; each refusal below must leave it unchanged.
    const QStringList antes = QDir(base.em("dados_local/pacientes")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A patient can be absent in two ways: none chosen, or a slug left over whose folder does not
    // exist. The second must not be taken as valid, because saving would create the folder again.
    const struct {
        const char* caso;
        const char* ativo;
    } sem_paciente[] = {{"nenhum", ""}, {"pasta que não existe mais", "joao_apagado"}};
    for (const auto& c : sem_paciente) {
        SCOPED_TRACE(c.caso);
        app->paciente_ativo = c.ativo;
        gerar->click();
        ASSERT_EQ(alertas().size(), 1u);
        EXPECT_TRUE(alertas()[0].second.startsWith("Selecione um paciente antes.")) << alertas()[0].second.toStdString();
        fechar_tudo();
        EXPECT_TRUE(paciente->text().startsWith(QString::fromUtf8("Paciente: —")));
        EXPECT_EQ(QDir(base.em("dados_local/pacientes")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), antes);
    }

    // The chart chooses the namesake: back on the budget screen she is the one shown, and the
    // one whose folder gets the PDF.
    app->mudar_tela("odontogramapage");
    // Set while another screen is in view, so the budget screen has to refresh its label on coming
    // back.
    app->paciente_ativo = "maria_souza_2";
    app->mudar_tela("orcamentopage");
    apoio::esperar(5);
    EXPECT_EQ(paciente->text(), "Paciente: " + segunda);
    gerar->click();
    const QString orc = pasta_docs("maria_souza_2") + "/orcamento_2026-12-16_1432.pdf";
    // Index 1, because the certificate was the first document this opener recorded.
    EXPECT_EQ(abertos().value(1), orc);
    // The other Maria Souza must be left without a documents folder: a document filed by name and
    // not by slug would end up there.
    EXPECT_FALSE(QDir(pasta_docs("maria_souza")).exists());
}

